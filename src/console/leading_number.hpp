// The value of the number at the start of a text: sign, digits with one point, E or D exponent.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace primi {

struct LeadingNumber {
  double value = 0;       // 0 when no digit was read; meaningless when overflow is set
  bool overflow = false;  // the number lies beyond the range of a double
  std::size_t end = 0;    // first character after the number and the blanks that follow it
};

// Reads the number at the start of text. Blanks, tabs, line feeds and carriage returns are
// skipped wherever they stand ("1 2" is 12); then an optional sign, digits with at most one
// point, and, after at least one digit, an optional exponent (E or D in either case, an
// optional sign, digits). The value is correctly rounded; a value too small for a double is 0.
LeadingNumber readLeadingNumber(std::string_view text);

// The value of the number at the start of text, 0 when there is none; empty when the number lies
// beyond the range of a double.
std::optional<double> leadingNumberValue(std::string_view text);

}  // namespace primi
