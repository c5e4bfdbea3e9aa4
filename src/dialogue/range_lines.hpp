// The sinks of the batch form's ranges and of its test of N: a list cut at the end of a range,
// its count, and the first prime of a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/prime_lines.hpp"

namespace primi {

// Where a range that the small search starts goes over to the large search: 10^15, 16 digits,
// below 2^53, past which the small search's doubles would no longer be exact.
inline constexpr std::string_view LARGE_RANGE_START = "1000000000000000";

// A piece of a range, the ends in digits.
struct RangePiece {
  std::string start;
  std::string end;

  bool operator==(const RangePiece&) const = default;
};

// The range from `start` (N as written) to `end` (M) in the pieces its searches take in turn:
// the range itself, or, when N is searched by the small search and lies below `handOver` while
// M reaches it, N to handOver - 1 and handOver to M.
std::vector<RangePiece> rangePieces(const std::string& start, const std::string& end,
                                    std::string_view handOver = LARGE_RANGE_START);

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
