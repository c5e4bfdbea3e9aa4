// The value of the number at the start of a text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "console/leading_number.hpp"

namespace primi {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

TEST(LeadingNumberValue, ReadsSignDigitsPointAndExponent) {
  const ValueCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"&H10", 0},  // no hexadecimal or octal prefixes
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},  // an exponent needs digits before it
      {"12abc", 12},
      {"12#", 12},  // no type marks
      {"1 2", 12},
      {" \t\r\n1\t2\r3\n4 ", 1234},
      {"- 7", -7},
      {"+7", 7},
      {"1.5", 1.5},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d3", 1000},
      {"1.5E+2", 150},
      {"15e-1", 1.5},
      {"2 e 1 0", 2e10},
      {"1e", 1},
      {"1e+", 1},
      {"3ex", 3},
      {"007", 7},
      {".00001e5", 1},
      {"0e999999", 0},
      {"0.1", 0.1},
      {"123456789012", 123456789012},
      {std::string(250, '9'), 1e250},
      {"1" + std::string(299, '0'), 1e299},
      {"0." + std::string(300, '0') + "1e301", 1},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"2e-324", 0},
      {"1e-400", 0},
      {"1e-" + std::string(10000, '9'), 0},
      // Correct rounding: halfway between two doubles goes to the even one; a digit far behind
      // the halfway point decides.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000000001", 9007199254740994.0},
      {"9007199254740995", 9007199254740996.0},
  };
  for (const ValueCase& c : cases) {
    const std::optional<double> value = leadingNumberValue(c.text);
    ASSERT_TRUE(value.has_value()) << "text=" << c.text;
    EXPECT_EQ(*value, c.value) << "text=" << c.text;
  }
}

TEST(LeadingNumberValue, NegativeZeroAndTinyNegativesKeepNoSignInValue) {
  // -0 and -1e-400 are zero: compare equal to 0, so the number format shows no minus sign.
  EXPECT_EQ(*leadingNumberValue("-0"), 0);
  EXPECT_EQ(*leadingNumberValue("-1e-400"), 0);
  EXPECT_EQ(*leadingNumberValue("-2.5"), -2.5);
}

TEST(LeadingNumberValue, BeyondTheRangeOfADoubleHasNoValue) {
  const std::string cases[] = {
      "1e400",
      "-1e400",
      "1E309",
      "1D309",
      "1.7976931348623159e308",
      "1e" + std::string(10000, '9'),
      "1" + std::string(400, '0'),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(leadingNumberValue(text).has_value()) << "text=" << text;
    EXPECT_TRUE(readLeadingNumber(text).overflow) << "text=" << text;
  }
  EXPECT_TRUE(leadingNumberValue("1e308").has_value());
}

TEST(LeadingNumberValue, EndsAfterTheNumberAndTheBlanksBehindIt) {
  struct EndCase {
    std::string text;
    std::size_t end;
  };
  const EndCase cases[] = {
      {"", 0},    {"   ", 3},   {"12 abc", 3}, {"12abc", 2}, {"abc", 0}, {"1.2.3", 3},
      {"3ex", 2}, {"3e+ x", 4}, {"1,2", 1},    {"&H10", 0},  {" - ", 3}, {"42 \t", 4},
  };
  for (const EndCase& c : cases) {
    EXPECT_EQ(readLeadingNumber(c.text).end, c.end) << "text=" << c.text;
  }
}

}  // namespace
}  // namespace primi
