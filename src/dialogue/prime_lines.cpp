// The prime lines of the dialogue and of the batch form.
#include "dialogue/prime_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "checks.hpp"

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

// The texts of a line between its numbers and after its prime: the blank the number format
// writes after a number, the item's text, the blank it writes before a positive number, the
// line end.
constexpr PrimeLinePiece linePiece(std::initializer_list<std::string_view> texts) {
  PrimeLinePiece piece;
  for (const std::string_view text : texts) {
    for (const char c : text) piece.bytes[piece.length++] = c;
  }
  return piece;
}

constexpr PrimeLinePiece AFTER_ORDINAL = linePiece({" ", SMALL_PRIME_FRAME, " "});  // ASCII
constexpr PrimeLinePiece AFTER_PRIME = linePiece({" ", PRIME_MARK, "\n"});

char* putPiece(char* out, const PrimeLinePiece& piece) {
  std::memcpy(out, piece.bytes.data(), piece.bytes.size());
  return out + piece.length;
}

}  // namespace

void PrimeLines::flush() {
  if (heldBytes_ == 0) return;
  console_.printWholeLines(std::string_view(held_.data(), heldBytes_));
  heldBytes_ = 0;
}

char* PrimeLines::heldLineRoom() {
  if (held_.empty()) held_.resize(PRIME_LINE_BLOCK_BYTES);
  if (heldBytes_ + LONGEST_HELD_LINE > held_.size()) flush();
  // Held lines all end, so with some held the console's next line starts at its first column.
  if (heldBytes_ == 0 && (console_.ended() || console_.lineFill() != 0)) return nullptr;
  return held_.data() + heldBytes_;
}

char* PrimeLines::putKeptDigits(char* out, KeptDigits& kept, std::uint64_t value) {
  // From 1000 on, a number whose digits above the last four are the last one's has its length.
  if (kept.length >= 4 && value >= 1000 && value / 10000 == kept.value / 10000) {
    // The kept digits but the last four, then those four; nothing is read back from what was
    // just written, so the copy does not wait for the last stores.
    std::memcpy(out, kept.digits.data(), 16);
    const auto low = static_cast<std::size_t>(value % 10000);
    char* const last = out + kept.length - 4;
    std::memcpy(last, DIGIT_PAIRS.data() + 2 * (low / 100), 2);
    std::memcpy(last + 2, DIGIT_PAIRS.data() + 2 * (low % 100), 2);
  } else {
    kept.length = static_cast<std::size_t>(
        std::to_chars(kept.digits.data(), kept.digits.data() + kept.digits.size(), value).ptr -
        kept.digits.data());
    std::memcpy(out, kept.digits.data(), 16);
  }
  kept.value = value;
  return out + kept.length;
}

NumberedPrimeLines::NumberedPrimeLines(Console& console) : PrimeLines(console) {
  // The mark's è is the one byte of a line that the console's charset may change.
  const std::string bytes =
      console.converted(std::string_view(AFTER_PRIME.bytes.data(), AFTER_PRIME.length));
  PRIMI_ASSERT(bytes.size() <= afterPrime_.bytes.size());
  afterPrime_.length = std::min(bytes.size(), afterPrime_.bytes.size());
  std::copy_n(bytes.begin(), afterPrime_.length, afterPrime_.bytes.begin());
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
  // From the start of a line the four items take at most 47 columns: on a row at least that
  // wide the fit rule starts no new line before any of them and nothing wraps, so the line is
  // their texts one after the other.
  *out++ = ' ';
  out = putKeptDigits(out, ordinal_, static_cast<std::uint64_t>(ordinal));
  out = putPiece(out, AFTER_ORDINAL);
  out = putKeptDigits(out, prime_, static_cast<std::uint64_t>(prime));
  out = putPiece(out, afterPrime_);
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
  char* out = heldLineRoom();
  if (out == nullptr) {
    flush();
    char digits[20];
    const char* const end = putDigits(digits, prime);
    console_.printBareLine(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return !console_.ended();
  }
  out = putKeptDigits(out, prime_, static_cast<std::uint64_t>(prime));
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
