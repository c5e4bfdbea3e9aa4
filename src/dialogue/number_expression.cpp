// The expression forms of a number on the command line, evaluated exactly on digit text.
#include "dialogue/number_expression.hpp"

#include <optional>

#include "dialogue/decimal_text.hpp"

namespace primi {

namespace {

// The empty check is needed because the search also gives npos for an empty text; through it "2^",
// "e5" and "2^5+" end as Malformed.
bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// base^exponent by squaring; empty when it passes EXPRESSION_MAX_DIGITS.
std::optional<std::string> power(std::string_view baseText, std::string_view exponentText) {
  const std::string base = withoutLeadingZeros(baseText);
  // These bases never grow, so they are settled before the exponent's length is looked at:
  // 1^100000 is 1, and 0^0 gives 1.
  if (base == "0" || base == "1") {
    return withoutLeadingZeros(exponentText) == "0" ? std::string("1") : base;
  }
  // A base of at least 2 passes the bound well before this exponent.
  const std::string exponent = withoutLeadingZeros(exponentText);
  // Five digits mean at least 10000, and 2^10000 already has 3011 digits. The limit also keeps
  // stoul within its range.
  if (exponent.size() > 4) return std::nullopt;
  unsigned remaining = static_cast<unsigned>(std::stoul(exponent));
  std::string result = "1";
  std::string square = base;
  for (;;) {
    // For 3^5, remaining goes 5, 2, 1 while square goes 3, 9, 81; the odd steps multiply 3 and
    // then 81 into the result, 243.
    if (remaining % 2 == 1) result = multiplyDecimal(result, square);
    if (result.size() > EXPRESSION_MAX_DIGITS) return std::nullopt;
    remaining /= 2;
    // Leaving before the next squaring keeps a square that nobody needs from passing the bound. A
    // square made below is always used by a later step, so its excess is the result's too.
    if (remaining == 0) return result;
    square = multiplyDecimal(square, square);
    if (square.size() > EXPRESSION_MAX_DIGITS) return std::nullopt;
  }
}

// mantissa * 10^exponent; empty when it passes EXPRESSION_MAX_DIGITS.
std::optional<std::string> scaled(std::string_view mantissaText, std::string_view exponentText) {
  const std::string mantissa = withoutLeadingZeros(mantissaText);
  // Zero stays "0" whatever the exponent; appending zeros would give "000" for 0e2.
  if (mantissa == "0") return mantissa;
  const std::string exponent = withoutLeadingZeros(exponentText);
  if (exponent.size() > 4) return std::nullopt;
  const std::size_t zeros = std::stoul(exponent);
  // The length is known before the text is built: 12e3 has 2 + 3 = 5 digits.
  if (mantissa.size() + zeros > EXPRESSION_MAX_DIGITS) return std::nullopt;
  return mantissa + std::string(zeros, '0');
}

ExpressionValue tooLarge() {
  return {ExpressionValue::Kind::TooLarge, {}};
}

}  // namespace

ExpressionValue readNumberExpression(std::string_view text) {
  // Plain digits return before any length check, so EXPRESSION_MAX_DIGITS does not limit them.
  if (isDigits(text)) return {ExpressionValue::Kind::Value, std::string(text)};
  const ExpressionValue malformed;
  // The term: A^E or AeE; then an optional +C or -C.
  const std::size_t sign = text.find_first_of("+-");
  // The first sign ends the term, and without one npos takes the whole text. A second sign falls
  // into the offset, whose digit check refuses it.
  const std::string_view term = text.substr(0, sign);
  const std::size_t mark = term.find_first_of("^e");
  if (mark == std::string_view::npos) return malformed;
  const std::string_view left = term.substr(0, mark);
  const std::string_view right = term.substr(mark + 1);
  if (!isDigits(left) || !isDigits(right)) return malformed;
  std::string_view offset;
  if (sign != std::string_view::npos) {
    offset = text.substr(sign + 1);
    if (!isDigits(offset)) return malformed;
    // Leading zeros don't count towards the bound here.
    if (withoutLeadingZeros(offset).size() > EXPRESSION_MAX_DIGITS) return tooLarge();
  }
  const std::optional<std::string> value =
      term[mark] == '^' ? power(left, right) : scaled(left, right);
  if (!value) return tooLarge();
  if (sign == std::string_view::npos) return {ExpressionValue::Kind::Value, *value};
  if (text[sign] == '+') {
    std::string sum = addDecimal(*value, offset);
    // Both parts can fit and their sum not: 600 nines + 1 has 601 digits.
    if (sum.size() > EXPRESSION_MAX_DIGITS) return tooLarge();
    return {ExpressionValue::Kind::Value, std::move(sum)};
  }
  std::optional<std::string> difference = subtractDecimal(*value, offset);
  // 2^3-9 ends here, while 2^3-8 is the value "0".
  if (!difference) return {ExpressionValue::Kind::BelowZero, {}};
  return {ExpressionValue::Kind::Value, std::move(*difference)};
}

}  // namespace primi
