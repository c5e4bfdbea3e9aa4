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

namespace {

// The parts of a number as written, before any rounding.
struct ScannedNumber {
  bool negative = false;
  std::string digits;  // every mantissa digit, the point left out
  std::size_t digitsBeforePoint = 0;
  std::int64_t exponent = 0;  // the written exponent, capped at EXPONENT_CAP
  std::size_t end = 0;
};

ScannedNumber scanNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skip = [&] {
    while (i < n && isSkipped(text[i])) ++i;
  };

  ScannedNumber scanned;
  skip();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    scanned.negative = text[i] == '-';
    ++i;
  }

  bool sawPoint = false;
  for (;;) {
    skip();
    if (i < n && isDigit(text[i])) {
      scanned.digits += text[i++];
    } else if (i < n && text[i] == '.' && !sawPoint) {
      sawPoint = true;
      scanned.digitsBeforePoint = scanned.digits.size();
      ++i;
    } else {
      break;
    }
  }
  if (!sawPoint) scanned.digitsBeforePoint = scanned.digits.size();

  if (!scanned.digits.empty() && i < n &&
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
      scanned.exponent = scanned.exponent * 10 + (text[i++] - '0');
      if (scanned.exponent > EXPONENT_CAP) scanned.exponent = EXPONENT_CAP;
    }
    if (negativeExponent) scanned.exponent = -scanned.exponent;
  }
  scanned.end = i;
  return scanned;
}

// The correctly rounded double of the scanned parts, or overflow.
LeadingNumber convertNumber(const ScannedNumber& scanned) {
  LeadingNumber result;
  result.end = scanned.end;
  const double zero = scanned.negative ? -0.0 : 0.0;
  const std::size_t firstNonZero = scanned.digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    result.value = zero;
    return result;
  }

  // Decimal power of the leading non-zero digit.
  const std::int64_t leadPower = static_cast<std::int64_t>(scanned.digitsBeforePoint) -
                                 static_cast<std::int64_t>(firstNonZero) - 1 + scanned.exponent;
  if (leadPower > POWER_OVERFLOW) {
    result.overflow = true;
    return result;
  }
  if (leadPower < POWER_UNDERFLOW) {
    result.value = zero;
    return result;
  }

  // A plain decimal string "ddd...e<power of the last digit>", rounded once by from_chars.
  std::string normal = scanned.digits.substr(firstNonZero);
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
  result.value = scanned.negative ? -magnitude : magnitude;
  return result;
}

}  // namespace

LeadingNumber readLeadingNumber(std::string_view text) {
  return convertNumber(scanNumber(text));
}

std::optional<double> leadingNumberValue(std::string_view text) {
  const LeadingNumber number = readLeadingNumber(text);
  if (number.overflow) return std::nullopt;
  return number.value;
}

}  // namespace primi
