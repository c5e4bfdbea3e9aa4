// Whole numbers as decimal digit text: the exact sums, differences and products the command
// line's expressions need, and the order of two numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace primi {

// A digit text's value written without leading zeros ("0" for zero).
std::string withoutLeadingZeros(std::string_view digits);

// <0, 0 or >0 as a is below, equal to or above b; both digit texts, leading zeros allowed.
int compareDecimal(std::string_view a, std::string_view b);

// a + b, a - b (empty when b > a) and a * b of digit texts; the results have no leading zeros.
std::string addDecimal(std::string_view a, std::string_view b);
std::optional<std::string> subtractDecimal(std::string_view a, std::string_view b);
std::string multiplyDecimal(std::string_view a, std::string_view b);

}  // namespace primi
