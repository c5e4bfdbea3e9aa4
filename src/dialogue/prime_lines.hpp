// How a list shows its primes: the dialogue's numbered lines, or the batch form's bare digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "workers/prime_sink.hpp"

namespace primi {

// Bytes of small-prime lines held back and written to the console together: a long list costs
// one write per block, not one per line.
inline constexpr std::size_t PRIME_LINE_BLOCK_BYTES = 65536;

// Bytes of a prime line's fixed text, padded to 16: one copy whose size the compiler knows, and
// the line goes on after the text (the room of a held line takes the bytes past it).
struct PrimeLinePiece {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
};

// A sink that prints on the console, and the line for 2, which the dialogue writes before any
// search runs. The lines of small primes are formatted into a block that goes to the console
// when it is full, when another line is printed, and on flush(). A line taken once the console
// has ended (the dialogue is over, or a block found the output gone) ends the list: it would go
// on for nobody.
class PrimeLines : public PrimeSink {
 public:
  // The line for a start of 2, the first prime of its list.
  virtual void printTwo() = 0;

  // Writes the lines held back. The owner of the list calls it when the search has returned,
  // before it prints anything else or reads the clock.
  void flush();

 protected:
  explicit PrimeLines(Console& console) : console_(console) {}
  ~PrimeLines() { flush(); }
  PrimeLines(const PrimeLines&) = delete;
  PrimeLines& operator=(const PrimeLines&) = delete;

  // The room a held line is given: the longest line, 49 bytes with its line end (its è in two
  // bytes of UTF-8), and the 16 bytes a copy of digits or text may write past the last of them.
  static constexpr std::size_t LONGEST_HELD_LINE = 72;
  // Where the next held line goes, with room for LONGEST_HELD_LINE bytes (a full block is
  // written first); hold() then takes the line that ends at `end`. Null when the line must go
  // item by item instead: the console has ended (looked at once a block), or its current line
  // has begun.
  char* heldLineRoom();
  void hold(const char* end) { heldBytes_ = static_cast<std::size_t>(end - held_.data()); }
  // The digits of the last whole number written by putKeptDigits: the next one mostly differs
  // from it in its last four digits only (primes a small gap apart, ordinals one after another).
  struct KeptDigits {
    std::array<char, 20> digits{};
    std::size_t length = 0;
    std::uint64_t value = 0;
  };
  // Writes the digits of a whole number below 10^16 at `out`, and 16 bytes in all; returns
  // the digits' end.
  static char* putKeptDigits(char* out, KeptDigits& kept, std::uint64_t value);

  Console& console_;
  KeptDigits prime_;  // the last prime written

 private:
  // PRIME_LINE_BLOCK_BYTES from the first line held: on the heap, where a lack of memory is
  // the program's memory error rather than a stack that cannot grow.
  std::vector<char> held_;
  std::size_t heldBytes_ = 0;
};

// " 1 )   101  è PRIMO" and " 1 )  p = 1000000000039 è PRIMO": the ordinal by the console's
// number format, every item by the fit rule.
class NumberedPrimeLines final : public PrimeLines {
 public:
  explicit NumberedPrimeLines(Console& console);
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

 private:
  KeptDigits ordinal_;  // the last ordinal written
  // The blank after the prime, the mark and the line end, in the bytes the console writes.
  PrimeLinePiece afterPrime_;
};

// One prime a line in bare digits, with no wrap, for other programs to read.
class BarePrimeLines final : public PrimeLines {
 public:
  explicit BarePrimeLines(Console& console) : PrimeLines(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;
};

}  // namespace primi
