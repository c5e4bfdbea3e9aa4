// The sinks of the batch form's ranges and of its test of N: a list cut at the end of a range,
// its count, and the first prime of a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/prime_lines.hpp"

namespace primi {

// Hands the primes up to `endDigits` (M: digits, no leading zero) on to `lines`, or only counts
// them; the first prime past M ends the list unshown. It holds back no line of its own: the
// owner flushes `lines`.
class RangeLines final : public PrimeLines {
 public:
  // `lines` null: the primes are only counted.
  RangeLines(Console& console, PrimeLines* lines, std::string_view endDigits);
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

  // The primes of the range so far.
  double count() const { return count_; }

 private:
  PrimeLines* lines_;
  std::string end_;
  // M's value when it fits in 64 bits, else the largest value: every small prime lies below it.
  std::uint64_t smallEnd_;
  double count_ = 0;
};

// Keeps the first prime of a list and ends the list there; it prints nothing.
class FirstPrime final : public PrimeLines {
 public:
  explicit FirstPrime(Console& console) : PrimeLines(console) {}
  void printTwo() override;
  bool takeSmallPrime(double ordinal, double prime) override;
  bool takeLargePrime(double ordinal, std::string_view digits) override;

  // Its digits, no leading zero; empty before it is found.
  const std::string& digits() const { return digits_; }

 private:
  std::string digits_;
};

}  // namespace primi
