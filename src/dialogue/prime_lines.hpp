// How a list shows its primes: the dialogue's numbered lines, or the batch form's bare digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.hpp"
#include "workers/prime_sink.hpp"

namespace primi {

// Bytes of small-prime lines held back and written to the console together: a long list costs
// one write per block, not one per line.
inline constexpr std::size_t PRIME_LINE_BLOCK_BYTES = 16384;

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

  // The room a held line is given: the longest line, 48 bytes with its line end, and the 16
  // bytes a copy of digits may write past the last of them.
  static constexpr std::size_t LONGEST_HELD_LINE = 64;
  // Where the next held line goes, with room for LONGEST_HELD_LINE bytes (a full block is
  // written first); hold() then takes the line that ends at `end`. Null when the line must go
  // item by item instead: the console has ended (looked at once a block), or its current line
  // has begun.
  char* heldLineRoom();
  void hold(const char* end) { heldBytes_ = static_cast<std::size_t>(end - held_.data()); }
  // Writes the digits of a small prime (below 2^53) at `out`; returns their end.
  char* putPrimeDigits(char* out, double prime);

  Console& console_;

 private:
  std::array<char, PRIME_LINE_BLOCK_BYTES> held_;
  std::size_t heldBytes_ = 0;
  // The digits of the last prime written: the next one mostly differs from it in its last four
  // digits only.
  std::array<char, 20> primeDigits_{};
  std::size_t primeLength_ = 0;
  std::uint64_t lastPrime_ = 0;
};

// " 1 )   101  è PRIMO" and " 1 )  p = 1000000000039 è PRIMO": the ordinal by the console's
// number format, every item by the fit rule.
class NumberedPrimeLines final : public PrimeLines {
 public:
  explicit NumberedPrimeLines(Console& console) : PrimeLines(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

 private:
  // The digits of the ordinal after the last one written: ordinals mostly come one after the
  // other, and one more is a carry through the last digits.
  std::array<char, 20> nextOrdinalDigits_{};
  std::size_t nextOrdinalLength_ = 0;
  double nextOrdinal_ = -1;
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
