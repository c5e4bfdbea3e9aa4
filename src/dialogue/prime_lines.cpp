// The prime lines of the dialogue and of the batch form.
#include "dialogue/prime_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

// Below 10^15 the number format writes a whole number as its plain digits; every prime of the
// small search is below 2^53 and needs no such bound.
constexpr double PLAIN_DIGITS_LIMIT = 1e15;
// The most columns a small prime's line takes from the start of a line.
constexpr int SMALL_LINE_MOST_COLUMNS = 47;

char* putDigits(char* out, double wholeNumber) {
  return std::to_chars(out, out + 20, static_cast<std::uint64_t>(wholeNumber)).ptr;
}

// "00", "01", ..., "99".
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
  std::array<char, 200> pairs{};
  for (std::size_t k = 0; k < 100; ++k) {
    pairs[2 * k] = static_cast<char>('0' + k / 10);
    pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The digits of a whole number of at most 16 digits, kept in a 20-byte array: 16 bytes are
// copied, one move the compiler knows the size of, and the line goes on after the digits (the
// room of a held line takes the bytes past them).
char* putKeptDigits(char* out, const std::array<char, 20>& digits, std::size_t length) {
  std::memcpy(out, digits.data(), 16);
  return out + length;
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
  // Held lines all end, so with some held the console's next line starts at its first column.
  if (heldBytes_ == 0 && (console_.ended() || console_.lineFill() != 0)) return nullptr;
  return held_.data() + heldBytes_;
}

char* PrimeLines::putPrimeDigits(char* out, double prime) {
  const auto value = static_cast<std::uint64_t>(prime);
  if (primeLength_ >= 4 && value / 10000 == lastPrime_ / 10000) {
    // Only the last four digits differ from the prime before.
    const auto low = static_cast<std::size_t>(value % 10000);
    char* const last = primeDigits_.data() + primeLength_ - 4;
    std::copy_n(DIGIT_PAIRS.data() + 2 * (low / 100), 2, last);
    std::copy_n(DIGIT_PAIRS.data() + 2 * (low % 100), 2, last + 2);
  } else {
    primeLength_ =
        static_cast<std::size_t>(putDigits(primeDigits_.data(), prime) - primeDigits_.data());
  }
  lastPrime_ = value;
  return putKeptDigits(out, primeDigits_, primeLength_);
}

void NumberedPrimeLines::printTwo() {
  flush();
  console_.printText(TWO_IS_PRIME, PrintEnd::LineEnd);
}

bool NumberedPrimeLines::takeSmallPrime(double ordinal, double prime) {
  char* out = ordinal < PLAIN_DIGITS_LIMIT && console_.width() >= SMALL_LINE_MOST_COLUMNS
                  ? heldLineRoom()
                  : nullptr;
  if (out == nullptr) {
    flush();
    console_.printNumber(ordinal, PrintEnd::Stay);
    console_.printText(SMALL_PRIME_FRAME, PrintEnd::Stay);
    console_.printNumber(prime, PrintEnd::Stay);
    console_.printText(PRIME_MARK, PrintEnd::LineEnd);
    return !console_.ended();
  }
  if (ordinal != nextOrdinal_) {
    nextOrdinalLength_ = static_cast<std::size_t>(putDigits(nextOrdinalDigits_.data(), ordinal) -
                                                  nextOrdinalDigits_.data());
  }
  // From the start of a line the four items take at most 47 columns: on a row at least that
  // wide the fit rule starts no new line before any of them and nothing wraps, so the line is
  // their texts one after the other.
  *out++ = ' ';
  out = putKeptDigits(out, nextOrdinalDigits_, nextOrdinalLength_);
  *out++ = ' ';
  out = putText(out, SMALL_PRIME_FRAME);
  *out++ = ' ';
  out = putPrimeDigits(out, prime);
  *out++ = ' ';
  out = putText(out, PRIME_MARK);
  *out++ = '\n';
  hold(out);
  // The next ordinal's digits: the last 9s become 0s, and the digit before them grows.
  nextOrdinal_ = ordinal + 1;
  std::size_t at = nextOrdinalLength_;
  while (at > 0 && nextOrdinalDigits_[at - 1] == '9') nextOrdinalDigits_[--at] = '0';
  if (at > 0) {
    ++nextOrdinalDigits_[at - 1];
  } else {
    std::copy_backward(nextOrdinalDigits_.data(), nextOrdinalDigits_.data() + nextOrdinalLength_,
                       nextOrdinalDigits_.data() + nextOrdinalLength_ + 1);
    nextOrdinalDigits_[0] = '1';
    ++nextOrdinalLength_;
  }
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
  char* out = heldLineRoom();
  if (out == nullptr) {
    flush();
    char digits[20];
    const char* const end = putDigits(digits, prime);
    console_.printBareLine(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return !console_.ended();
  }
  out = putPrimeDigits(out, prime);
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
