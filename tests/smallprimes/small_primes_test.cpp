// The table of small primes against GMP, and its extension against a table sieved in one go.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "smallprimes/small_primes.hpp"

namespace primi {
namespace {

bool gmpSaysPrime(std::uint64_t n) {
  const mpz_class value(static_cast<unsigned long>(n));
  return mpz_probab_prime_p(value.get_mpz_t(), 30) != 0;
}

// Every odd prime below `bound`, found by GMP one number at a time.
std::vector<std::uint32_t> gmpOddPrimesBelow(std::uint64_t bound) {
  std::vector<std::uint32_t> primes;
  for (std::uint64_t n = 3; n < bound; n += 2) {
    if (gmpSaysPrime(n)) primes.push_back(static_cast<std::uint32_t>(n));
  }
  return primes;
}

std::vector<std::uint32_t> primesOf(const SmallPrimeTable& table) {
  const std::span<const std::uint32_t> primes = table.primes();
  return {primes.begin(), primes.end()};
}

TEST(SmallPrimes, TheProgramTableHoldsEveryOddPrimeBelowItsBound) {
  const SmallPrimeTable& table = smallPrimeTable();
  EXPECT_EQ(table.bound, SMALL_PRIME_BOUND);
  EXPECT_EQ(primesOf(table), gmpOddPrimesBelow(SMALL_PRIME_BOUND));
  // pi(2^20) = 82025, with 2.
  EXPECT_EQ(table.primes().size(), 82024u);
  EXPECT_EQ(table.primes().back(), 1048573u);
  // One table for the whole run.
  EXPECT_EQ(&smallPrimeTable(), &table);
  // The compiled list and the sieve agree.
  EXPECT_EQ(primesOf(sieveSmallPrimes(SMALL_PRIME_BOUND)), primesOf(table));
}

TEST(SmallPrimes, SmallBoundsAndBoundsOnEitherSideOfASegment) {
  // A segment holds 16384 odd numbers (32768 integers): bounds just inside and past one, odd
  // and even bounds, bounds that are themselves prime or a prime plus one.
  for (std::uint64_t bound :
       {5ull,     6ull,     7ull,     8ull,     9ull,     10ull,    11ull,
        12ull,    26ull,    27ull,    100ull,   32767ull, 32768ull, 32769ull,
        32771ull, 32772ull, 32773ull, 65537ull, 65538ull, 99991ull, 100000ull}) {
    const SmallPrimeTable table = sieveSmallPrimes(bound);
    EXPECT_EQ(table.bound, bound);
    EXPECT_EQ(primesOf(table), gmpOddPrimesBelow(bound)) << "bound " << bound;
  }
}

TEST(SmallPrimes, ExtensionInStepsEqualsOneSieve) {
  const SmallPrimeTable whole = sieveSmallPrimes(3000000);
  SmallPrimeTable table;
  // Steps of every kind: tiny, odd and even bounds, across segments, past the square of the
  // bound (the extension then sieves in rounds), and a bound equal to the one held.
  for (std::uint64_t bound :
       {7ull, 8ull, 50ull, 51ull, 2500ull, 2501ull, 40000ull, 40000ull, 1048576ull, 3000000ull}) {
    extendSmallPrimes(table, bound);
    ASSERT_EQ(table.bound, bound);
  }
  EXPECT_EQ(primesOf(table), primesOf(whole));
  EXPECT_EQ(primesOf(table), gmpOddPrimesBelow(3000000));
}

TEST(SmallPrimes, ExtensionPastTheProgramTable) {
  // The primes the small search sieves on past the table: [2^20, 2^21), checked near both ends.
  SmallPrimeTable table = smallPrimeTable();
  extendSmallPrimes(table, 2 * SMALL_PRIME_BOUND);
  ASSERT_EQ(table.primes().size(), 155610u);  // pi(2^21) = 155611, with 2
  std::vector<std::uint32_t> edges;
  for (std::uint64_t n = SMALL_PRIME_BOUND - 999; n < SMALL_PRIME_BOUND + 20000; n += 2) {
    if (gmpSaysPrime(n)) edges.push_back(static_cast<std::uint32_t>(n));
  }
  const auto first = std::lower_bound(table.primes().begin(), table.primes().end(),
                                      static_cast<std::uint32_t>(SMALL_PRIME_BOUND - 999));
  ASSERT_GE(table.primes().end() - first, static_cast<long>(edges.size()));
  EXPECT_EQ(std::vector<std::uint32_t>(first, first + static_cast<long>(edges.size())), edges);
  EXPECT_TRUE(gmpSaysPrime(table.primes().back()));
  EXPECT_LT(table.primes().back(), 2 * SMALL_PRIME_BOUND);
}

}  // namespace
}  // namespace primi
