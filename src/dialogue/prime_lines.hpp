// How a list shows its primes: the dialogue's numbered lines, or the batch form's bare digits.
#pragma once

#include <array>
#include <cstddef>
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

  // The longest line a block takes, its line end included.
  static constexpr std::size_t LONGEST_HELD_LINE = 64;
  // Where the next held line goes, with room for LONGEST_HELD_LINE bytes (a full block is
  // written first); hold() then takes the line that ends at `end`.
  char* heldLineRoom();
  void hold(const char* end) { heldBytes_ = static_cast<std::size_t>(end - held_.data()); }
  // True when the console takes the next line at the start of a line: nothing is on its current
  // line, or every line held back has ended.
  bool atLineStart() const { return heldBytes_ > 0 || console_.lineFill() == 0; }

  Console& console_;

 private:
  std::array<char, PRIME_LINE_BLOCK_BYTES> held_;
  std::size_t heldBytes_ = 0;
};

// " 1 )   101  è PRIMO" and " 1 )  p = 1000000000039 è PRIMO": the ordinal by the console's
// number format, every item by the fit rule.
class NumberedPrimeLines final : public PrimeLines {
 public:
  explicit NumberedPrimeLines(Console& console) : PrimeLines(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;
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
