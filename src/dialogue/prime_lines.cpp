// The prime lines of the dialogue and of the batch form.
#include "dialogue/prime_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

// Below 10^15 the number format writes a whole number as its plain digits; every prime of the
// small search is below 2^53 and needs no such bound.
constexpr double PLAIN_DIGITS_LIMIT = 1e15;

char* putDigits(char* out, double wholeNumber) {
  return std::to_chars(out, out + 20, static_cast<std::uint64_t>(wholeNumber)).ptr;
}

char* putText(char* out, std::string_view text) {
  return std::copy(text.begin(), text.end(), out);
}

}  // namespace

void PrimeLines::flush() {
  if (heldBytes_ == 0) return;
  console_.printWholeLines(std::string_view(held_.data(), heldBytes_));
  heldBytes_ = 0;
}

char* PrimeLines::heldLineRoom() {
  if (heldBytes_ + LONGEST_HELD_LINE > held_.size()) flush();
  return held_.data() + heldBytes_;
}

void NumberedPrimeLines::printTwo() {
  flush();
  console_.printText(TWO_IS_PRIME, PrintEnd::LineEnd);
}

bool NumberedPrimeLines::takeSmallPrime(double ordinal, double prime) {
  if (console_.ended() || !atLineStart() || !(ordinal < PLAIN_DIGITS_LIMIT)) {
    flush();
    console_.printNumber(ordinal, PrintEnd::Stay);
    console_.printText(SMALL_PRIME_FRAME, PrintEnd::Stay);
    console_.printNumber(prime, PrintEnd::Stay);
    console_.printText(PRIME_MARK, PrintEnd::LineEnd);
    return !console_.ended();
  }
  // From the start of a line the four items take at most 47 columns: the fit rule starts no new
  // line before any of them and nothing wraps, so the line is their texts one after the other.
  char* out = heldLineRoom();
  *out++ = ' ';
  out = putDigits(out, ordinal);
  *out++ = ' ';
  out = putText(out, SMALL_PRIME_FRAME);
  *out++ = ' ';
  out = putDigits(out, prime);
  *out++ = ' ';
  out = putText(out, PRIME_MARK);
  *out++ = '\n';
  hold(out);
  return true;
}

bool NumberedPrimeLines::takeLargePrime(double ordinal, std::string_view digits) {
  flush();
  console_.printNumber(ordinal, PrintEnd::Stay);
  console_.printText(LARGE_PRIME_FRAME, PrintEnd::Stay);
  console_.printText(digits, PrintEnd::Stay);
  console_.printText(PRIME_MARK, PrintEnd::LineEnd);
  return !console_.ended();
}

void BarePrimeLines::printTwo() {
  flush();
  console_.printBareLine("2");
}

bool BarePrimeLines::takeSmallPrime(double, double prime) {
  // Below 2^53 a double holds the prime exactly: at most 16 digits.
  if (console_.ended() || !atLineStart()) {
    flush();
    char digits[20];
    const char* const end = putDigits(digits, prime);
    console_.printBareLine(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return !console_.ended();
  }
  char* out = heldLineRoom();
  out = putDigits(out, prime);
  *out++ = '\n';
  hold(out);
  return true;
}

bool BarePrimeLines::takeLargePrime(double, std::string_view digits) {
  flush();
  console_.printBareLine(digits);
  return !console_.ended();
}

}  // namespace primi
