// The trial-division search against the one-divisor-at-a-time reference: the same lines on
// the screen and the same count for many starts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "smallsearch/small_search.hpp"
#include "support/reference_kernels.hpp"
#include "support/scripted_console.hpp"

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

void expectSameListing(double start, double listedCount, double requestedCount) {
  const Listing fast = list(smallSearch, start, listedCount, requestedCount);
  const Listing reference = list(test::referenceSmallSearch, start, listedCount, requestedCount);
  ASSERT_EQ(fast.screen, reference.screen)
      << "start=" << start << " listed=" << listedCount << " requested=" << requestedCount;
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

}  // namespace
}  // namespace primi
