// The small search: its prime lines, its numbering, and its primes against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "smallsearch/small_search.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

// The primes of the lines " k )   p  \x8a PRIMO", with a check of their ordinals.
std::vector<std::uint64_t> listedPrimes(const std::string& screen, double firstOrdinal) {
  std::vector<std::uint64_t> primes;
  std::istringstream in(screen);
  std::string line;
  double ordinal = firstOrdinal;
  while (std::getline(in, line)) {
    const std::string prefix = " " + std::to_string(static_cast<long long>(ordinal)) + " )   ";
    const std::string suffix = "  \x8a PRIMO";
    EXPECT_EQ(line.substr(0, prefix.size()), prefix) << "line=" << line;
    EXPECT_GE(line.size(), prefix.size() + suffix.size()) << "line=" << line;
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix) << "line=" << line;
    primes.push_back(std::stoull(line.substr(prefix.size())));
    ordinal += 1;
  }
  return primes;
}

std::vector<std::uint64_t> search(double start, double listedCount, double requestedCount) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  double listed = listedCount;
  WorkerPool alone(1);
  smallSearch(lines, start, listed, requestedCount, alone);
  lines.flush();
  EXPECT_EQ(listed, requestedCount) << "start=" << start;
  EXPECT_EQ(console.lineFill(), 0);
  return listedPrimes(io.screen(), listedCount + 1);
}

TEST(SmallSearch, PrimeLineLayout) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  double listed = 0;
  WorkerPool alone(1);
  smallSearch(lines, 101, listed, 3, alone);
  lines.flush();
  EXPECT_EQ(io.screen(),
            " 1 )   101  \x8a PRIMO\n 2 )   103  \x8a PRIMO\n 3 )   107  \x8a PRIMO\n");
  EXPECT_EQ(listed, 3);
}

TEST(SmallSearch, EdgeCasesOfTheStart) {
  struct StartCase {
    double start;  // the odd value the dialogue hands over
    double listed;
    double requested;
    std::vector<std::uint64_t> primes;
  };
  const StartCase cases[] = {
      {3, 1, 3, {3, 5}},  // after the line for 2: numbered from 2
      {3, 0, 3, {3, 5, 7}},
      {5, 0, 1, {5}},
      {9, 0, 1, {11}},
      {11, 0, 1, {11}},
      {27, 0, 1, {29}},
      {49, 0, 1, {53}},
      {121, 0, 1, {127}},
      {169, 0, 1, {173}},
      {101, 0, 3, {101, 103, 107}},
      {999999999999, 0, 2, {1000000000039, 1000000000061}},
      {999999999989, 0, 1, {999999999989}},  // the largest 12-digit prime
  };
  for (const StartCase& c : cases) {
    EXPECT_EQ(search(c.start, c.listed, c.requested), c.primes) << "start=" << c.start;
  }
}

TEST(SmallSearch, LineForTwoAloneIsTheWholeList) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  double listed = 1;
  WorkerPool alone(1);
  smallSearch(lines, 3, listed, 1, alone);
  lines.flush();
  EXPECT_EQ(io.screen(), "");
  EXPECT_EQ(listed, 1);
}

TEST(SmallSearch, StopsSoonAfterTheOutputWentAway) {
  // An endless request into a pipe whose reader leaves after three lines: the lines go out in
  // blocks, and the list ends with the first line taken after the block that found the output
  // gone.
  test::ScriptedConsole io;
  io.failOutputAfter(3, {IoFault::Kind::OutputClosed, EPIPE});
  Console console(io);
  NumberedPrimeLines lines(console);
  double listed = 0;
  WorkerPool alone(1);
  smallSearch(lines, 101, listed, 1e15, alone);
  EXPECT_GT(listed, 3);
  // A line of the list takes at least 20 bytes of a block.
  EXPECT_LE(listed, static_cast<double>(PRIME_LINE_BLOCK_BYTES / 20 + 1));
  EXPECT_EQ(io.screen(),
            " 1 )   101  \x8a PRIMO\n 2 )   103  \x8a PRIMO\n 3 )   107  \x8a PRIMO\n");
  EXPECT_TRUE(console.ended());
}

TEST(SmallSearch, TenthLineKeepsTheNumberFormat) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  double listed = 0;
  WorkerPool alone(1);
  smallSearch(lines, 3, listed, 10, alone);
  lines.flush();
  EXPECT_NE(io.screen().find("\n 10 )   31  \x8a PRIMO\n"), std::string::npos) << io.screen();
}

TEST(SmallSearch, AgreesWithGmpNextPrime) {
  std::mt19937_64 rng(20240611);
  auto check = [](std::uint64_t start, int count) {
    const std::vector<std::uint64_t> primes = search(static_cast<double>(start), 0, count);
    mpz_class p(std::to_string(start - 1));
    for (int k = 0; k < count; ++k) {
      mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
      ASSERT_LT(k, static_cast<int>(primes.size())) << "start=" << start;
      EXPECT_EQ(std::to_string(primes[k]), p.get_str()) << "start=" << start << " k=" << k;
    }
  };
  // Every odd start below 200, then random odd starts of every size up to 12 digits.
  for (std::uint64_t start = 3; start < 200; start += 2) check(start, 3);
  for (int digits = 2; digits <= 12; ++digits) {
    std::uint64_t low = 1;
    for (int i = 1; i < digits; ++i) low *= 10;
    std::uniform_int_distribution<std::uint64_t> pick(low, low * 10 - 1);
    const int starts = digits <= 9 ? 20 : 4;
    for (int i = 0; i < starts; ++i) check(pick(rng) | 1, 2);
  }
  // Across 10^12 and on past it; first candidates ending in 5.
  check(999999999989, 4);
  check(1000000000001, 3);
  check(100000000005, 2);
  check(999999999995, 2);
  // The squares and the product of the two largest primes of the table lie just below 2^40:
  // each has no divisor but the table's last primes. Past 2^40 the search sieves on.
  const std::uint64_t p = 1048573;
  const std::uint64_t q = 1048571;
  check(q * q - 2, 2);
  check(q * p - 2, 2);
  check(p * p - 2, 2);
  check((std::uint64_t{1} << 40) - 61, 4);
  check((std::uint64_t{1} << 40) + 1, 3);
}

}  // namespace
}  // namespace primi
