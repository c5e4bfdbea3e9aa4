// The console's number format.
#include "console/format_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "checks.hpp"

namespace primi {

namespace {

// Significant digits the format keeps.
constexpr int SIGNIFICANT_DIGITS = 16;
// Powers of ten of the last digit that the positional form admits: -16..16.
constexpr int POSITIONAL_POWER_MAX = 16;

}  // namespace

std::string formatNumber(double value) {
  PRIMI_ASSERT(std::isfinite(value));
  std::string out(1, value < 0 ? '-' : ' ');
  if (value == 0) return out + '0';

  // Scientific form with 16 significant digits, correctly rounded: "d.ddddddddddddddde+XX".
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, SIGNIFICANT_DIGITS - 1);
  PRIMI_ASSERT(result.ec == std::errc{});
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t mark = text.find('e');
  std::string digits;  // D, the significant digits without trailing zeros
  for (std::size_t i = 0; i < mark; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int leadPower = std::atoi(std::string(text.substr(mark + 1)).c_str());

  const int n = static_cast<int>(digits.size());
  const int e = leadPower - (n - 1);  // magnitude = D * 10^e
  if (e >= -POSITIONAL_POWER_MAX && e <= POSITIONAL_POWER_MAX && n + e <= SIGNIFICANT_DIGITS) {
    if (e >= 0) {
      out += digits;
      out.append(static_cast<std::size_t>(e), '0');
    } else if (-n < e) {
      out.append(digits, 0, static_cast<std::size_t>(n + e));
      out += '.';
      out.append(digits, static_cast<std::size_t>(n + e));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-(n + e)), '0');
      out += digits;
    }
    return out;
  }

  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'D';
  out += leadPower < 0 ? '-' : '+';
  const int power = std::abs(leadPower);
  if (power < 10) out += '0';
  out += std::to_string(power);
  return out;
}

}  // namespace primi
