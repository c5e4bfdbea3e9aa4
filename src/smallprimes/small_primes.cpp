// A segmented sieve of Eratosthenes over the odd numbers.
#include "smallprimes/small_primes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "checks.hpp"
#include "smallprimes/small_prime_list.hpp"

namespace primi {

namespace {

// Odd numbers per segment: a segment's flags fit the level-1 cache.
constexpr std::uint64_t SEGMENT_ODDS = 16384;

// The multiples of 3, 5, 7, 11 and 13 repeat over the odd numbers with a period of 15015 odd
// numbers: each segment starts as a copy of that pattern, and only larger primes cross off.
constexpr std::array<std::uint64_t, 5> PATTERN_PRIMES{3, 5, 7, 11, 13};
constexpr std::uint64_t PATTERN_PERIOD = 3 * 5 * 7 * 11 * 13;

// Flag i: whether the odd number 2i + 1 is a multiple of a pattern prime, for one period and
// one segment more, so that any segment is one copy out of it.
using Pattern = std::array<bool, PATTERN_PERIOD + SEGMENT_ODDS>;

void makePattern(Pattern& pattern) {
  pattern.fill(false);
  for (std::uint64_t p : PATTERN_PRIMES) {
    for (std::uint64_t i = p / 2; i < pattern.size(); i += p) pattern[i] = true;
  }
}

// Sieves [table.bound, to) segment by segment; every prime it needs is in the table already.
void sieveUpTo(SmallPrimeTable& table, std::uint64_t to, const Pattern& pattern) {
  PRIMI_ASSERT(to <= table.bound * table.bound);
  std::array<bool, SEGMENT_ODDS> composite{};
  std::uint64_t low = table.bound | 1;  // the segment's first odd number
  while (low < to) {
    const std::uint64_t high = std::min(low + 2 * SEGMENT_ODDS, to);  // past the segment
    const auto from = pattern.begin() + static_cast<long>((low / 2) % PATTERN_PERIOD);
    std::copy(from, from + SEGMENT_ODDS, composite.begin());
    for (std::uint64_t p : PATTERN_PRIMES) {
      if (p >= low && p < high) composite[(p - low) / 2] = false;  // a pattern prime itself
    }
    // Primes appended below are above the old bound, so their squares are at least `to`.
    for (std::size_t k = 0; k < table.sieved.size(); ++k) {
      const std::uint64_t p = table.sieved[k];
      if (p * p >= high) break;
      if (p <= PATTERN_PRIMES.back()) continue;
      std::uint64_t multiple = std::max(p * p, (low + p - 1) / p * p);
      if (multiple % 2 == 0) multiple += p;  // odd multiples only
      for (; multiple < high; multiple += 2 * p) composite[(multiple - low) / 2] = true;
    }
    // Every odd number of the segment is written; only the primes advance the end.
    std::size_t end = table.sieved.size();
    table.sieved.resize(end + (high - low + 1) / 2);
    for (std::uint64_t n = low; n < high; n += 2) {
      table.sieved[end] = static_cast<std::uint32_t>(n);
      end += composite[(n - low) / 2] ? 0 : 1;
    }
    table.sieved.resize(end);
    low = high | 1;
  }
  table.bound = to;
}

// More than the number of primes below x: x / (ln x - 1.1) bounds it from x = 60184 on, and
// below that x / 4 + 8 does.
double primeCountAbove(std::uint64_t x) {
  const double v = static_cast<double>(x);
  return v < 60184 ? v / 4 + 8 : v / (std::log(v) - 1.1);
}

}  // namespace

void extendSmallPrimes(SmallPrimeTable& table, std::uint64_t newBound) {
  PRIMI_ASSERT(newBound <= SMALL_PRIME_CEILING);
  if (table.bound >= newBound) return;
  // Room for every prime below newBound and one segment of odd numbers, so that the table
  // grows in one allocation.
  table.sieved.reserve(static_cast<std::size_t>(primeCountAbove(newBound)) + SEGMENT_ODDS);
  if (!table.compiled.empty()) {
    table.sieved.assign(table.compiled.begin(), table.compiled.end());
    table.compiled = {};
  }
  Pattern pattern;
  makePattern(pattern);
  while (table.bound < newBound) {
    sieveUpTo(table, std::min(newBound, table.bound * table.bound), pattern);
  }
}

SmallPrimeTable sieveSmallPrimes(std::uint64_t bound) {
  SmallPrimeTable table;
  extendSmallPrimes(table, bound);
  return table;
}

const SmallPrimeTable& smallPrimeTable() {
  static const SmallPrimeTable table{{}, COMPILED_SMALL_PRIMES, SMALL_PRIME_BOUND};
  return table;
}

}  // namespace primi
