// The segmented sieve against trial division by primes, and whole segments against GMP: every
// odd start up to 10^4, around 10^12 and 2^40, around the squares of table primes and of the
// primes just past the table, with segments of every length and small tables sieved on.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "smallprimes/small_primes.hpp"
#include "smallsearch/segment_sieve.hpp"
#include "support/reference_trial_division.hpp"

namespace primi {
namespace {

// The first `count` primes from `first` on, sieved in segments of the lengths of `words` taken
// in turn.
std::vector<std::uint64_t> sieved(const SmallPrimeTable& table, std::uint64_t first,
                                  std::size_t count, const std::vector<std::size_t>& words) {
  SegmentSieve sieve(table, first);
  SieveSegment segment;
  std::vector<std::uint64_t> primes;
  for (std::size_t k = 0; primes.size() < count; ++k) {
    const std::uint64_t expectedFirst = sieve.next();
    sieve.sieveNext(segment, words[k % words.size()]);
    EXPECT_EQ(segment.first, expectedFirst);
    forEachPrime(segment, [&](std::uint64_t p) {
      primes.push_back(p);
      return primes.size() < count;
    });
  }
  return primes;
}

void expectSieveMatchesTrialDivision(const SmallPrimeTable& table, std::uint64_t first,
                                     std::size_t count, const std::vector<std::size_t>& words) {
  ASSERT_EQ(sieved(table, first, count, words), test::referencePrimesFrom(table, first, count))
      << "first=" << first << " count=" << count << " table bound=" << table.bound
      << " first segment words=" << words.front();
}

const std::vector<std::size_t> SHORT_SEGMENTS = {1, 2, 3, 1, 5};

// The first primes past the program's table, 2^20 = 1048576.
constexpr std::uint64_t PAST_TABLE_PRIMES[] = {1048583, 1048589, 1048601};

TEST(SegmentSieve, EveryOddStartUpToTenThousand) {
  const SmallPrimeTable& table = smallPrimeTable();
  // One reference list, and each start's primes are a run of it.
  const std::vector<std::uint64_t> reference = test::referencePrimesBetween(table, 3, 40000);
  for (std::uint64_t first = 3; first <= 10001; first += 2) {
    const auto from = std::lower_bound(reference.begin(), reference.end(), first);
    const std::vector<std::uint64_t> expected(from, from + 60);
    // Segments of one word (64 odd numbers) and longer: counts that end inside a segment, and
    // multiples carried over several segments.
    ASSERT_EQ(sieved(table, first, 60, SHORT_SEGMENTS), expected) << "first=" << first;
    ASSERT_EQ(sieved(table, first, 60, {SEGMENT_WORDS}), expected) << "first=" << first;
  }
  // Full segments from 3 on, every prime up to 10^6 and a little past.
  const std::vector<std::uint64_t> upToMillion = test::referencePrimesBetween(table, 3, 1100000);
  EXPECT_EQ(sieved(table, 3, upToMillion.size(), {SEGMENT_WORDS}), upToMillion);
}

TEST(SegmentSieve, SegmentsOfEveryLengthFromRandomStarts) {
  const SmallPrimeTable& table = smallPrimeTable();
  std::mt19937_64 rng(20270103);
  std::uniform_int_distribution<std::size_t> anyLength(1, SEGMENT_WORDS);
  for (std::uint64_t low = 100; low <= 100000000000ull; low *= 10) {
    std::uniform_int_distribution<std::uint64_t> anyStart(low, 10 * low - 1);
    for (int round = 0; round < 4; ++round) {
      const std::vector<std::size_t> words = {anyLength(rng), anyLength(rng) % 64 + 1,
                                              anyLength(rng)};
      expectSieveMatchesTrialDivision(table, anyStart(rng) | 1, low < 100000000 ? 3000 : 200,
                                      words);
    }
  }
}

TEST(SegmentSieve, AcrossTenToTheTwelveAndTwoToTheForty) {
  const SmallPrimeTable& table = smallPrimeTable();
  // 999999999989 is the last prime below 10^12; past 2^40 the table's primes are not enough.
  for (const std::uint64_t around : {1000000000000ull, 1ull << 40}) {
    for (const std::uint64_t before : {1ull, 11ull, 63ull, 129ull, 2001ull}) {
      expectSieveMatchesTrialDivision(table, around - before, 120, SHORT_SEGMENTS);
      expectSieveMatchesTrialDivision(table, around - before, 120, {SEGMENT_WORDS});
    }
  }
  expectSieveMatchesTrialDivision(table, (1ull << 41) + 1, 50, SHORT_SEGMENTS);
}

TEST(SegmentSieve, AroundSquaresOfTablePrimesAndOfPrimesPastTheTable) {
  const SmallPrimeTable& table = smallPrimeTable();
  const auto primes = table.primes();
  std::vector<std::uint64_t> roots(PAST_TABLE_PRIMES, PAST_TABLE_PRIMES + 3);
  for (std::size_t k : {0ul, 1ul, 4ul, 5ul, 6ul, 7ul, 50ul, 1000ul, 40000ul}) {
    roots.push_back(primes[k]);
  }
  for (std::size_t k = primes.size() - 3; k < primes.size(); ++k) roots.push_back(primes[k]);
  for (const std::uint64_t p : roots) {
    // The square as the first number, the last of a segment, inside one, and just past one.
    for (const std::uint64_t before : {0ull, 2ull, 126ull, 128ull, 130ull, 1000ull}) {
      if (p * p <= before + 2) continue;
      expectSieveMatchesTrialDivision(table, p * p - before, 25, SHORT_SEGMENTS);
    }
  }
}

TEST(SegmentSieve, SmallTablesSievedOnPastTheirBound) {
  // With a table far smaller than the program's the segments soon pass the square of its bound:
  // the sieve extends its own copy, around the squares of the table's primes and of its bound.
  for (const std::uint64_t bound : {5ull, 6ull, 12ull, 100ull, 101ull, 1000ull}) {
    const SmallPrimeTable table = sieveSmallPrimes(bound);
    expectSieveMatchesTrialDivision(table, 3, 3000, SHORT_SEGMENTS);
    expectSieveMatchesTrialDivision(table, 3, 30000, {SEGMENT_WORDS});
    for (const std::uint64_t root : {bound, bound + 1, 2 * bound, 4 * bound + 1, 1000 * bound}) {
      const std::uint64_t square = root * root;
      expectSieveMatchesTrialDivision(table, square > 41 ? (square - 40) | 1 : 3, 100,
                                      SHORT_SEGMENTS);
      // A one-word segment whose last number is the square of a prime bound (101).
      if (square % 2 == 1 && square > 127) {
        expectSieveMatchesTrialDivision(table, square - 126, 40, {1});
      }
    }
  }
}

TEST(SegmentSieve, WholeSegmentsAgreeWithGmp) {
  // Two full segments each, the second on multiples carried over from the first: just below
  // 10^12, and across 2^40.
  const SmallPrimeTable& table = smallPrimeTable();
  for (const std::uint64_t first : {1000000000001ull - 64 * SEGMENT_WORDS * 2,
                                    (1ull << 40) + 1 - 64 * SEGMENT_WORDS * 2 + 1000}) {
    SegmentSieve sieve(table, first);
    SieveSegment segment;
    for (int round = 0; round < 2; ++round) {
      sieve.sieveNext(segment, SEGMENT_WORDS);
      std::size_t mismatches = 0;
      for (std::uint64_t bit = 0; bit < 64 * SEGMENT_WORDS; ++bit) {
        const std::uint64_t n = segment.first + 2 * bit;
        const bool prime = (segment.words[bit / 64] >> (bit % 64) & 1) != 0;
        const mpz_class value(static_cast<unsigned long>(n));
        if (prime != (mpz_probab_prime_p(value.get_mpz_t(), 25) != 0)) {
          ADD_FAILURE() << "n=" << n << " sieve says " << prime;
          if (++mismatches == 5) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace primi
