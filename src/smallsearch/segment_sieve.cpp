// The segmented sieve over the odd numbers: the pattern copied in, then every sieving prime
// crossing off its odd multiples from the one it reached in the segment before.
#include "smallsearch/segment_sieve.hpp"

#include <algorithm>
#include <cmath>

#include "checks.hpp"
#include "smallsearch/presieve_pattern.hpp"

namespace primi {

namespace {

// Every number the sieve forms is an integer below 2^53, like every value of the small search.
[[maybe_unused]] constexpr std::uint64_t EXACT_INTEGER_LIMIT = std::uint64_t{1} << 53;

static_assert(SEGMENT_WORDS <= PATTERN_MAX_RUN_WORDS);

// The floor of the square root of n < 2^53.
std::uint64_t squareRootFloor(std::uint64_t n) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

}  // namespace

SegmentSieve::SegmentSieve(const SmallPrimeTable& table, std::uint64_t first) {
  restart(table, first);
}

void SegmentSieve::restart(const SmallPrimeTable& table, std::uint64_t first) {
  PRIMI_ASSERT(first >= 3 && first % 2 == 1 && first < EXACT_INTEGER_LIMIT);
  table_ = &table;
  next_ = first;
  offsets_.clear();
  const auto primes = table.primes();
  firstSieving_ = static_cast<std::size_t>(
      std::upper_bound(primes.begin(), primes.end(), PATTERN_PRIMES.back()) - primes.begin());
}

void SegmentSieve::addSievingPrimes(std::uint64_t last) {
  for (;;) {
    const auto primes = table_->primes();
    std::size_t k = firstSieving_ + offsets_.size();
    for (; k < primes.size(); ++k) {
      const std::uint64_t p = primes[k];
      const std::uint64_t square = p * p;
      if (square > last) return;
      // The first odd multiple of p from next_ on, and never below p * p: the smaller ones
      // have a smaller prime factor, and p itself is prime.
      std::uint64_t multiple = square;
      if (square < next_) {
        const std::uint64_t remainder = next_ % p;
        multiple = next_ + (remainder == 0 ? 0 : p - remainder);
        if (multiple % 2 == 0) multiple += p;
      }
      offsets_.push_back(static_cast<std::uint32_t>((multiple - next_) / 2));
    }
    // Every prime of the table sieves; past the square of its bound there may be more.
    if (table_->bound * table_->bound > last) return;
    if (table_ != &extended_) {
      extended_ = *table_;
      table_ = &extended_;
    }
    const std::uint64_t needed = squareRootFloor(last) + 1;
    PRIMI_ASSERT(needed <= SMALL_PRIME_CEILING);
    extendSmallPrimes(extended_,
                      std::min(SMALL_PRIME_CEILING, std::max(needed, 2 * extended_.bound)));
  }
}

void SegmentSieve::sieveNext(SieveSegment& segment, std::size_t wordCount) {
  PRIMI_ASSERT(wordCount >= 1 && wordCount <= SEGMENT_WORDS);
  const std::uint64_t bits = 64 * wordCount;
  const std::uint64_t last = next_ + 2 * (bits - 1);
  PRIMI_ASSERT(last < EXACT_INTEGER_LIMIT);
  addSievingPrimes(last);
  segment.first = next_;
  segment.wordCount = wordCount;
  std::uint64_t* const words = segment.words.data();
  fillPresieved(words, wordCount, next_);
  const std::uint32_t* const primes = table_->primes().data() + firstSieving_;
  const std::size_t sievingCount = offsets_.size();
  for (std::size_t k = 0; k < sievingCount; ++k) {
    // Each odd multiple of p is p bits after the one before.
    const std::uint64_t p = primes[k];
    std::uint64_t bit = offsets_[k];
    for (; bit < bits; bit += p) words[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
    offsets_[k] = static_cast<std::uint32_t>(bit - bits);
  }
  next_ = last + 2;
}

}  // namespace primi
