// The small search against trial division one divisor at a time: the same lines on
// the screen and the same count for many starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "smallsearch/small_search.hpp"
#include "support/reference_kernels.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

struct Listing {
  std::string screen;
  double listed = 0;
};

template <typename Search>
Listing list(Search search, double start, double listedCount, double requestedCount) {
  test::ScriptedConsole io;
  Console console(io);
  Listing result;
  result.listed = listedCount;
  search(console, start, result.listed, requestedCount);
  result.screen = io.screen();
  return result;
}

// The program's search with the program's table, or with the table `divisors` when given.
void expectSameListing(double start, double listedCount, double requestedCount,
                       const SmallPrimeTable* divisors = nullptr) {
  const auto search = [divisors](Console& console, double value, double& listed, double requested) {
    NumberedPrimeLines lines(console);
    WorkerPool alone(1);
    if (divisors == nullptr) {
      smallSearch(lines, value, listed, requested, alone);
    } else {
      smallSearch(lines, value, listed, requested, alone, *divisors);
    }
  };
  const Listing fast = list(search, start, listedCount, requestedCount);
  const Listing reference = list(test::referenceSmallSearch, start, listedCount, requestedCount);
  ASSERT_EQ(fast.screen, reference.screen)
      << "start=" << start << " listed=" << listedCount << " requested=" << requestedCount
      << " table bound=" << (divisors == nullptr ? 0 : divisors->bound);
  ASSERT_EQ(fast.listed, reference.listed) << "start=" << start;
}

// The odd number at or above v.
double oddFrom(double v) {
  return std::fmod(v, 2) == 1 ? v : v + 1;
}

TEST(SmallSearchDifferential, EveryOddStartUpTo4001) {
  for (double start = 3; start <= 4001; start += 2) {
    expectSameListing(start, 0, 3);
    if (HasFatalFailure()) return;
  }
  // After the line for 2: the ordinals go on from 2; a request of one prime lists nothing.
  expectSameListing(3, 1, 4);
  expectSameListing(3, 1, 1);
}

TEST(SmallSearchDifferential, AroundSquaresOfOddNumbers) {
  // The square of the limit must be found by its last divisor, in every lane of a block of
  // four and in the divisors left after the blocks; products of two close odd numbers too.
  for (double root = 3; root <= 3001; root += 2) {
    const double square = root * root;
    expectSameListing(square - 4, 0, 1);
    expectSameListing(square, 0, 1);
    expectSameListing(root * (root + 2), 0, 1);
    if (HasFatalFailure()) return;
  }
}

TEST(SmallSearchDifferential, RandomStartsOfEveryLength) {
  std::mt19937_64 rng(1222);
  for (int digits = 3; digits <= 12; ++digits) {
    const double low = std::pow(10.0, digits - 1);
    std::uniform_real_distribution<double> anyStart(low, 10 * low - 1);
    // Long lists where candidates are cheap, short ones near 10^12.
    const double count = digits <= 8 ? 20 : (digits <= 10 ? 6 : 2);
    for (int round = 0; round < 6; ++round) {
      expectSameListing(oddFrom(std::floor(anyStart(rng))), 0, count);
      if (HasFatalFailure()) return;
    }
  }
  // The top of the dialogue's range and a little past it: 999999999989 is the last prime
  // below 10^12.
  expectSameListing(999999999959, 0, 3);
}

TEST(SmallSearchDifferential, SmallTablesSievedOnPastTheirBound) {
  // With a table far smaller than the program's, the candidates soon pass the square of its
  // bound and the search sieves on: every list must stay the reference's, around the squares
  // of the table's primes, of its bound and of the bounds the extension doubles to.
  for (std::uint64_t bound : {5ull, 6ull, 12ull, 100ull, 1000ull}) {
    const SmallPrimeTable table = sieveSmallPrimes(bound);
    std::vector<double> roots(table.primes().begin(), table.primes().end());
    for (double b = static_cast<double>(bound); b < 20000; b *= 2) roots.push_back(b);
    for (double root : roots) {
      const double square = root * root;
      expectSameListing(oddFrom(std::max(3.0, square - 40)), 0, 12, &table);
      if (HasFatalFailure()) return;
    }
    // Long lists that go through several extensions, and one far past the table.
    expectSameListing(3, 0, 1500, &table);
    const double b = static_cast<double>(bound);
    expectSameListing(oddFrom(std::max(3.0, b * b - 100)), 0, 1000, &table);
    expectSameListing(99999001, 0, 40, &table);
    if (HasFatalFailure()) return;
  }
}

TEST(SmallSearchDifferential, StartsThatAreSmallMultiplesOfTablePrimes) {
  // A start that a table prime divides, a few times that prime, that prime's square, and the
  // largest primes of the program's table, whose squares lie just below 2^40.
  const std::span<const std::uint32_t> primes = smallPrimeTable().primes();
  for (std::size_t k : {0ul, 1ul, 2ul, 3ul, 100ul, 5000ul, primes.size() - 2, primes.size() - 1}) {
    const double p = primes[k];
    for (double multiple : {1.0, 3.0, 5.0, 7.0, 11.0, 101.0, p}) {
      const double start = p * multiple;
      expectSameListing(start, 0, start > 1e11 ? 1 : 4);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SmallSearchDifferential, ProgramTableAcrossTenToTheTwelveAndPastItsSquare) {
  // With the program's table: lists that pass 10^12 (999999999989 is the last prime below it),
  // that start around the squares of the table's largest primes and of 1000003, that cross
  // 2^40 (the square of the table's bound, where the search sieves on) and start past it.
  const std::span<const std::uint32_t> primes = smallPrimeTable().primes();
  expectSameListing(999999999959, 0, 8);
  expectSameListing(999999999999, 0, 4);
  for (double p :
       {1000003.0, static_cast<double>(primes[primes.size() - 3]),
        static_cast<double>(primes[primes.size() - 2]), static_cast<double>(primes.back())}) {
    expectSameListing(p * p - 40, 0, 3);
    expectSameListing(p * p, 0, 1);
    if (HasFatalFailure()) return;
  }
  expectSameListing(1099511627776.0 - 61, 0, 8);
  expectSameListing(2199023255553.0, 0, 3);  // 2^41 + 1
}

}  // namespace
}  // namespace primi
