// The command line's digit-text arithmetic and expressions against GMP on random operands.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dialogue/decimal_text.hpp"
#include "dialogue/number_expression.hpp"

namespace primi {
namespace {

// A digit text of `digits` digits, with up to two leading zeros now and then.
std::string randomDigits(std::mt19937_64& rng, std::size_t digits) {
  // The digits drawn below may begin with 0 as well, so the text can have more leading zeros than
  // these. The callers ask for at least one digit, so it is never empty.
  std::string text(rng() % 4 == 0 ? rng() % 3 : 0, '0');
  for (std::size_t i = 0; i < digits; ++i) text += static_cast<char>('0' + rng() % 10);
  return text;
}

// GMP writes no leading zeros and a plain "0" for zero, so the results compared with this text
// must be in that form too.
std::string gmpText(const mpz_class& value) {
  return value.get_str();
}

TEST(DecimalText, ArithmeticAgreesWithGmp) {
  // The fixed seed gives the same operands on each run, so a failing round can be repeated.
  std::mt19937_64 rng(20270103);
  for (int round = 0; round < 3000; ++round) {
    const std::string a = randomDigits(rng, 1 + rng() % 300);
    const std::string b = randomDigits(rng, 1 + rng() % 300);
    // The base must be given: by default GMP would take a leading zero as the mark of an octal
    // number.
    const mpz_class x(a, 10), y(b, 10);
    SCOPED_TRACE(a + " " + b);
    ASSERT_EQ(addDecimal(a, b), gmpText(x + y));
    ASSERT_EQ(multiplyDecimal(a, b), gmpText(x * y));
    const int order = compareDecimal(a, b);
    // Only the sign of the comparison counts, so it is brought to -1, 0 or 1 before it meets
    // GMP's.
    ASSERT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, sgn(x - y));
    if (x >= y) {
      ASSERT_EQ(subtractDecimal(a, b), gmpText(x - y));
    } else {
      // The digit texts have no sign, so a difference below zero comes back as no value.
      ASSERT_FALSE(subtractDecimal(a, b).has_value());
    }
  }
  EXPECT_EQ(withoutLeadingZeros("000"), "0");
  EXPECT_EQ(withoutLeadingZeros("0070"), "70");
  // The borrow passes through all three zeros and the result loses its first digit.
  EXPECT_EQ(subtractDecimal("1000", "1"), "999");
  EXPECT_EQ(multiplyDecimal("0", "123"), "0");
  EXPECT_EQ(compareDecimal("007", "7"), 0);
}

TEST(NumberExpression, PowersAndScalesAgreeWithGmp) {
  std::mt19937_64 rng(20270104);
  for (int round = 0; round < 3000; ++round) {
    const bool isPower = rng() % 2 == 0;
    const std::string left = randomDigits(rng, 1 + rng() % 3);
    // Exponents up to 319 take powers well past the digit limit (999^319 has 957 digits), while a
    // scaled number stays at 322 digits or fewer.
    const std::string right = std::to_string(rng() % 320);
    const int sign = static_cast<int>(rng() % 3);  // none, +C, -C
    const std::string offset = randomDigits(rng, 1 + rng() % 40);
    std::string text = left + (isPower ? "^" : "e") + right;
    if (sign != 0) text += (sign == 1 ? "+" : "-") + offset;
    mpz_class value;
    // Both operands can be 0 here; GMP gives 1 for 0^0, the value the table below expects too.
    if (isPower) {
      mpz_pow_ui(value.get_mpz_t(), mpz_class(left, 10).get_mpz_t(), std::stoul(right));
    } else {
      mpz_ui_pow_ui(value.get_mpz_t(), 10, std::stoul(right));
      value *= mpz_class(left, 10);
    }
    // Measured before the offset is applied: a power over the limit is refused even when the
    // subtraction would bring it back within.
    const bool powerTooLarge = value.get_str().size() > EXPRESSION_MAX_DIGITS;
    if (sign == 1) value += mpz_class(offset, 10);
    if (sign == 2) value -= mpz_class(offset, 10);
    SCOPED_TRACE(text);
    const ExpressionValue read = readNumberExpression(text);
    // The sign test keeps a minus sign from being counted as a digit.
    if (powerTooLarge || (value > 0 && value.get_str().size() > EXPRESSION_MAX_DIGITS)) {
      ASSERT_EQ(read.kind, ExpressionValue::Kind::TooLarge);
    } else if (value < 0) {
      ASSERT_EQ(read.kind, ExpressionValue::Kind::BelowZero);
    } else {
      ASSERT_EQ(read.kind, ExpressionValue::Kind::Value);
      ASSERT_EQ(read.digits, gmpText(value));
    }
  }
}

TEST(NumberExpression, FormsAndRefusals) {
  using Kind = ExpressionValue::Kind;
  // A large exponent is no reason to refuse by itself: 1^99999 and 0e9999 have small values,
  // 2^99999 does not. An offset needs a power or a scale before it, so "10+1" is malformed. A null
  // digits field leaves the value unchecked in the loop.
  const struct {
    const char* text;
    Kind kind;
    const char* digits;
  } cases[] = {
      {"0042", Kind::Value, "0042"},  // digits only stay as written
      {"2^32", Kind::Value, "4294967296"},
      {"1e12+100", Kind::Value, "1000000000100"},
      {"1e12-1", Kind::Value, "999999999999"},
      {"0^0", Kind::Value, "1"},
      {"0^5+2", Kind::Value, "2"},
      {"1^99999", Kind::Value, "1"},
      {"007e0002", Kind::Value, "700"},
      {"0e9999", Kind::Value, "0"},
      {"2^0001", Kind::Value, "2"},
      {"2^99999", Kind::TooLarge, ""},
      {"2^1994", Kind::TooLarge, ""},    // 601 digits
      {"2^1990", Kind::Value, nullptr},  // 600 digits
      {"1e600", Kind::TooLarge, ""},
      {"1e1-20", Kind::BelowZero, ""},
      {"", Kind::Malformed, ""},
      {"abc", Kind::Malformed, ""},
      {"+7", Kind::Malformed, ""},
      {"-5", Kind::Malformed, ""},
      {"10+1", Kind::Malformed, ""},
      {"10^", Kind::Malformed, ""},
      {"^10", Kind::Malformed, ""},
      {"e5", Kind::Malformed, ""},
      {"1E5", Kind::Malformed, ""},
      {"2^3^2", Kind::Malformed, ""},
      {"1e5+3-2", Kind::Malformed, ""},
      {"1e5+", Kind::Malformed, ""},
      {"1e5 +3", Kind::Malformed, ""},
      {"1e5+-3", Kind::Malformed, ""},
      {" 1e5", Kind::Malformed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ExpressionValue read = readNumberExpression(c.text);
    EXPECT_EQ(read.kind, c.kind);
    if (c.kind == Kind::Value && c.digits != nullptr) {
      EXPECT_EQ(read.digits, c.digits);
    }
  }
  // The limit itself is allowed: 2^1990 has exactly as many digits as the longest accepted value.
  EXPECT_EQ(readNumberExpression("2^1990").digits.size(), EXPRESSION_MAX_DIGITS);
}

}  // namespace
}  // namespace primi
