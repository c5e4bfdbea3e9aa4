// Reading the number at the start of a text.
#include "console/leading_number.hpp"

#include <charconv>
#include <cstdint>
#include <string>

namespace primi {

namespace {

bool isSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// An exponent is kept below this while it is read, so thousands of exponent digits cannot
// overflow; any decimal power of this size is far outside the range of a double anyway.
constexpr std::int64_t EXPONENT_CAP = 1'000'000'000;
// Decimal powers of the leading digit beyond which a double has no value or is certainly 0.
constexpr std::int64_t POWER_OVERFLOW = 309;
constexpr std::int64_t POWER_UNDERFLOW = -400;

}  // namespace

LeadingNumber readLeadingNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skip = [&] {
    while (i < n && isSkipped(text[i])) ++i;
  };

  skip();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  std::string digits;  // every mantissa digit, the point left out
  bool sawPoint = false;
  std::size_t digitsBeforePoint = 0;
  for (;;) {
    skip();
    if (i < n && isDigit(text[i])) {
      digits += text[i++];
    } else if (i < n && text[i] == '.' && !sawPoint) {
      sawPoint = true;
      digitsBeforePoint = digits.size();
      ++i;
    } else {
      break;
    }
  }
  if (!sawPoint) digitsBeforePoint = digits.size();

  std::int64_t exponent = 0;
  if (!digits.empty() && i < n &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    skip();
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    for (;;) {
      skip();
      if (i >= n || !isDigit(text[i])) break;
      exponent = exponent * 10 + (text[i++] - '0');
      if (exponent > EXPONENT_CAP) exponent = EXPONENT_CAP;
    }
    if (negativeExponent) exponent = -exponent;
  }

  LeadingNumber result;
  result.end = i;
  const double zero = negative ? -0.0 : 0.0;
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    result.value = zero;
    return result;
  }

  // Decimal power of the leading non-zero digit.
  const std::int64_t leadPower = static_cast<std::int64_t>(digitsBeforePoint) -
                                 static_cast<std::int64_t>(firstNonZero) - 1 + exponent;
  if (leadPower > POWER_OVERFLOW) {
    result.overflow = true;
    return result;
  }
  if (leadPower < POWER_UNDERFLOW) {
    result.value = zero;
    return result;
  }

  // A plain decimal string "ddd...e<power of the last digit>", rounded once by from_chars.
  std::string normal = digits.substr(firstNonZero);
  const std::int64_t lastPower = leadPower - static_cast<std::int64_t>(normal.size()) + 1;
  normal += 'e';
  normal += std::to_string(lastPower);
  double magnitude = 0;
  const auto parsed = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
  if (parsed.ec == std::errc::result_out_of_range) {
    if (leadPower > 0) {
      result.overflow = true;
      return result;
    }
    magnitude = 0;
  }
  result.value = negative ? -magnitude : magnitude;
  return result;
}

std::optional<double> leadingNumberValue(std::string_view text) {
  const LeadingNumber number = readLeadingNumber(text);
  if (number.overflow) return std::nullopt;
  return number.value;
}

}  // namespace primi
