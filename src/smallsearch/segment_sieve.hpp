// A segmented sieve of Eratosthenes over the odd numbers from any odd start: segments the size
// of the level-1 cache, the sieving primes' next multiples carried from one segment to the next.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "smallprimes/small_primes.hpp"

namespace primi {

// Words of the longest segment: 2^18 odd numbers, 32 KiB of flags.
inline constexpr std::size_t SEGMENT_WORDS = 4096;

// One sieved segment: bit i of words[i / 64] tells whether first + 2i is prime, for the
// 64 * wordCount odd numbers from first on. The words are left unset until a sieve writes
// them, so that room for segments costs no memory before it is used.
struct SieveSegment {
  std::uint64_t first = 0;
  std::size_t wordCount = 0;
  std::array<std::uint64_t, SEGMENT_WORDS> words;
};

// Sieves consecutive segments of odd numbers, the first from the odd `first` (at least 3) on.
// The sieving primes are the primes of `table` up to the square root of each segment's last
// number; past the square of the table's bound they come from a copy of it sieved on (twice as
// far at each time). Every number stays below 2^53.
class SegmentSieve {
 public:
  SegmentSieve(const SmallPrimeTable& table, std::uint64_t first);
  // It may point into itself (the copy sieved on).
  SegmentSieve(const SegmentSieve&) = delete;
  SegmentSieve& operator=(const SegmentSieve&) = delete;

  // Starts again from the odd `first` with the primes of `table`, keeping the room it has.
  void restart(const SmallPrimeTable& table, std::uint64_t first);

  // Sieves the next wordCount words (1 to SEGMENT_WORDS) of odd numbers into `segment`.
  void sieveNext(SieveSegment& segment, std::size_t wordCount);

  // The first odd number the next segment holds.
  std::uint64_t next() const { return next_; }

 private:
  // Starts every prime up to the square root of `last` on its first multiple from next_ on.
  void addSievingPrimes(std::uint64_t last);

  const SmallPrimeTable* table_ = nullptr;
  SmallPrimeTable extended_;      // the copy sieved on, once the table's bound is passed
  std::size_t firstSieving_ = 0;  // the index of the first prime above the pattern's
  // For the primes from firstSieving_ on that sieve: the bit of their next odd multiple,
  // counted from next_.
  std::vector<std::uint32_t> offsets_;
  std::uint64_t next_ = 0;
};

// Calls visit(prime) for the primes of the segment, rising, while it returns true; false when a
// call returned false.
template <typename Visit>
bool forEachPrime(const SieveSegment& segment, Visit&& visit) {
  for (std::size_t k = 0; k < segment.wordCount; ++k) {
    std::uint64_t word = segment.words[k];
    const std::uint64_t base = segment.first + 128 * k;
    while (word != 0) {
      if (!visit(base + 2 * static_cast<std::uint64_t>(std::countr_zero(word)))) return false;
      word &= word - 1;
    }
  }
  return true;
}

}  // namespace primi
