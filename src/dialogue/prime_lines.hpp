// How a list shows its primes: the dialogue's numbered lines, or the batch form's bare digits.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "workers/prime_sink.hpp"

namespace primi {

// A sink that prints on the console, and the line for 2, which the dialogue writes before any
// search runs. Every line ends the list once the console has ended (the dialogue is over, or
// the output has gone): it would go on for nobody.
class PrimeLines : public PrimeSink {
 public:
  // The line for a start of 2, the first prime of its list.
  virtual void printTwo() = 0;

 protected:
  ~PrimeLines() = default;
};

// " 1 )   101  è PRIMO" and " 1 )  p = 1000000000039 è PRIMO": the ordinal by the console's
// number format, every item through the fit rule.
class NumberedPrimeLines final : public PrimeLines {
 public:
  explicit NumberedPrimeLines(Console& console) : console_(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

 private:
  Console& console_;
};

// One prime a line in bare digits, with no wrap, for other programs to read.
class BarePrimeLines final : public PrimeLines {
 public:
  explicit BarePrimeLines(Console& console) : console_(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

 private:
  Console& console_;
};

}  // namespace primi
