// The numbers of the batch form written as expressions: B^E or AeE, with +C or -C after them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace primi {

// Longest value an expression may reach on its way, in digits: room for a power just above the
// largest start before a -C brings it back, far below what would take noticeable time.
inline constexpr std::size_t EXPRESSION_MAX_DIGITS = 600;

struct ExpressionValue {
  enum class Kind { Value, Malformed, TooLarge, BelowZero };
  Kind kind = Kind::Malformed;
  std::string digits;  // Value: the value, without leading zeros unless the text was digits only
};

// Reads `text` as digits only (kept as written, leading zeros included), or as B^E (B to the
// power E) or AeE (A times ten to the power E), either of them optionally followed by +C or -C,
// where A, B, C and E are digits. The value is exact; TooLarge when it, or a power on the way,
// passes EXPRESSION_MAX_DIGITS digits, BelowZero when -C takes it below zero, and Malformed for
// any other text.
ExpressionValue readNumberExpression(std::string_view text);

}  // namespace primi
