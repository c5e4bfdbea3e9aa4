// A range's end and count, and the first prime of a list, on top of the lines of a list.
#include "dialogue/range_lines.hpp"

#include <limits>

#include "dialogue/decimal_text.hpp"
#include "limits.hpp"

namespace primi {

namespace {

// The value of up to 19 digits; the largest value for more, which no small prime reaches.
std::uint64_t smallValueOf(std::string_view digits) {
  if (digits.size() > 19) return std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

}  // namespace

std::vector<RangePiece> rangePieces(const std::string& start, const std::string& end,
                                    std::string_view handOver) {
  const bool smallStart =
      withoutLeadingZeros(start).size() <= static_cast<std::size_t>(SMALL_SEARCH_MAX_DIGITS);
  if (!smallStart || compareDecimal(start, handOver) >= 0 || compareDecimal(end, handOver) < 0) {
    return {{start, end}};
  }
  return {{start, subtractDecimal(handOver, "1").value_or("0")}, {std::string(handOver), end}};
}

RangeLines::RangeLines(Console& console, PrimeLines* lines, std::string_view endDigits)
    : PrimeLines(console), lines_(lines), end_(endDigits), smallEnd_(smallValueOf(endDigits)) {}

void RangeLines::printTwo() {
  // M is at least 2.
  ++count_;
  if (lines_ != nullptr) lines_->printTwo();
}

bool RangeLines::takeSmallPrime(double ordinal, double prime) {
  if (static_cast<std::uint64_t>(prime) > smallEnd_) return false;
  ++count_;
  return lines_ == nullptr || lines_->takeSmallPrime(ordinal, prime);
}

bool RangeLines::takeLargePrime(double ordinal, std::string_view digits) {
  if (compareDecimal(digits, end_) > 0) return false;
  ++count_;
  return lines_ == nullptr || lines_->takeLargePrime(ordinal, digits);
}

void FirstPrime::printTwo() {
  digits_.assign(1, '2');
}

bool FirstPrime::takeSmallPrime(double, double prime) {
  digits_ = std::to_string(static_cast<std::uint64_t>(prime));
  return false;
}

bool FirstPrime::takeLargePrime(double, std::string_view digits) {
  digits_ = std::string(digits);
  return false;
}

}  // namespace primi
