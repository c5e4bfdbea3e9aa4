// The prime lines of the dialogue and of the batch form.
#include "dialogue/prime_lines.hpp"

#include <charconv>
#include <cstdint>

#include "texts/dialogue_texts.hpp"

namespace primi {

void NumberedPrimeLines::printTwo() {
  console_.printText(TWO_IS_PRIME, PrintEnd::LineEnd);
}

bool NumberedPrimeLines::takeSmallPrime(double ordinal, double prime) {
  console_.printNumber(ordinal, PrintEnd::Stay);
  console_.printText(SMALL_PRIME_FRAME, PrintEnd::Stay);
  console_.printNumber(prime, PrintEnd::Stay);
  console_.printText(PRIME_MARK, PrintEnd::LineEnd);
  return !console_.ended();
}

bool NumberedPrimeLines::takeLargePrime(double ordinal, std::string_view digits) {
  console_.printNumber(ordinal, PrintEnd::Stay);
  console_.printText(LARGE_PRIME_FRAME, PrintEnd::Stay);
  console_.printText(digits, PrintEnd::Stay);
  console_.printText(PRIME_MARK, PrintEnd::LineEnd);
  return !console_.ended();
}

void BarePrimeLines::printTwo() {
  console_.printBareLine("2");
}

bool BarePrimeLines::takeSmallPrime(double, double prime) {
  // Below 2^53 a double holds the prime exactly: at most 16 digits.
  char digits[20];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(prime));
  console_.printBareLine(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  return !console_.ended();
}

bool BarePrimeLines::takeLargePrime(double, std::string_view digits) {
  console_.printBareLine(digits);
  return !console_.ended();
}

}  // namespace primi
