// The small search with workers: the same screen and count as the sequential search, for
// starts across the whole range, counts that end anywhere inside a segment, and the line for
// 2; and the same primes as trial division where the sieving primes are sieved on.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "smallsearch/small_search.hpp"
#include "support/reference_trial_division.hpp"
#include "support/scripted_console.hpp"
#include "support/stopping_sink.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

struct Outcome {
  std::string screen;
  double listed = 0;
};

Outcome list(double start, double listedCount, double requestedCount, WorkerPool* pool) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  Outcome outcome;
  outcome.listed = listedCount;
  WorkerPool alone(1);
  smallSearch(lines, start, outcome.listed, requestedCount, pool != nullptr ? *pool : alone);
  lines.flush();
  outcome.screen = io.screen();
  return outcome;
}

TEST(ParallelSmallSearch, ListsEqualTheSequentialOnes) {
  struct Case {
    double start;
    double listed;  // 1 after the dialogue's line for 2
    std::vector<double> counts;
  };
  // Counts of 1 to 70 end inside the long runs of small starts, and past many of them.
  std::vector<double> manyCounts;
  for (double count = 1; count <= 70; count += 3) manyCounts.push_back(count);
  const std::vector<Case> cases = {
      {3, 1, {1, 2, 3, 50, 1000}},  // after the line for 2
      {3, 0, manyCounts},
      {101, 0, manyCounts},
      {9, 0, {1, 7}},
      {1000001, 0, {1, 64, 65, 129, 500}},
      {100000000001, 0, {1, 2, 30}},    // short runs: a prime is dear up here
      {999999999989, 0, {1, 2, 3, 9}},  // the largest 12-digit prime, then past 10^12
      {999999999999, 0, {2}},
  };
  for (const std::size_t threads : {2u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const Case& c : cases) {
      for (const double count : c.counts) {
        if (count < c.listed) continue;
        const Outcome sequential = list(c.start, c.listed, count, nullptr);
        const Outcome parallel = list(c.start, c.listed, count, &pool);
        ASSERT_EQ(parallel.screen, sequential.screen)
            << "start " << c.start << " count " << count << " threads " << threads;
        ASSERT_EQ(parallel.listed, count);
      }
    }
  }
}

TEST(ParallelSmallSearch, TheLineForTwoCanBeTheWholeList) {
  WorkerPool pool(2);
  const Outcome outcome = list(3, 1, 1, &pool);
  EXPECT_EQ(outcome.screen, "");
  EXPECT_EQ(outcome.listed, 1);
}

TEST(ParallelSmallSearch, StopsAfterALineOnceTheConsoleHasEnded) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  WorkerPool pool(3);
  console.endProgram();
  double listed = 0;
  smallSearch(lines, 101, listed, 1000, pool);
  lines.flush();
  EXPECT_EQ(io.screen(), " 1 )   101  \x8a PRIMO\n");
  EXPECT_EQ(listed, 1);
}

TEST(ParallelSmallSearch, ASinkThatEndsTheListStopsItAtOnce) {
  // A request of 2k + 1 primes that the sink ends at its k-th prime: exactly k primes, in order,
  // alone and with workers, and no call after the one that said no.
  for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const double start : {3.0, 1000001.0, 100000000001.0}) {
      for (const double stop : {1.0, 2.0, 65.0, 300.0}) {
        test::StoppingSink sink(stop);
        double listed = 0;
        smallSearch(sink, start, listed, 2 * stop + 1, pool);
        const std::string trace = "start " + std::to_string(start) + " stop " +
                                  std::to_string(stop) + " threads " + std::to_string(threads);
        ASSERT_EQ(sink.primes.size(), static_cast<std::size_t>(stop)) << trace;
        EXPECT_EQ(listed, stop) << trace;
        EXPECT_EQ(sink.callsAfterTheEnd, 0) << trace;
        mpz_class p(static_cast<unsigned long>(start) - 1);
        for (std::size_t k = 0; k < sink.primes.size(); ++k) {
          mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
          ASSERT_EQ(sink.ordinals[k], static_cast<double>(k + 1)) << trace;
          ASSERT_EQ(sink.primes[k], p.get_str()) << trace;
        }
      }
    }
  }
}

TEST(ParallelSmallSearch, ManySegmentsOnThePoolEqualTrialDivision) {
  // Short segments make short lists run over many segments on the pool, with counts that end
  // inside one; lists that go on past the square of their table's bound, where the main
  // thread sieves more primes on while no segment is out: small tables from 3 on and around
  // their squares, and the program's table across 10^12 and 2^40.
  struct Case {
    std::uint64_t bound;  // 0: the program's table
    std::uint64_t first;
    std::size_t count;
  };
  const Case cases[] = {
      {5, 3, 3000},
      {12, 3, 2000},
      {100, 9901, 500},
      {1000, 999001, 500},
      {1000, 3, 100000},
      {0, 3, 5000},
      {0, 999999999001, 300},
      {0, (1ull << 40) - 3001, 300},
      {0, 1000003ull * 1000003ull - 200, 50},
  };
  for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const std::size_t words : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
      for (const Case& c : cases) {
        const SmallPrimeTable table = c.bound == 0 ? smallPrimeTable() : sieveSmallPrimes(c.bound);
        test::StoppingSink sink(static_cast<double>(c.count) + 1);
        double listed = 0;
        smallSearch(sink, static_cast<double>(c.first), listed, static_cast<double>(c.count), pool,
                    table, words);
        std::vector<std::string> expected;
        for (const std::uint64_t p : test::referencePrimesFrom(table, c.first, c.count)) {
          expected.push_back(std::to_string(p));
        }
        ASSERT_EQ(sink.primes, expected) << "first " << c.first << " bound " << c.bound
                                         << " threads " << threads << " words " << words;
        EXPECT_EQ(listed, static_cast<double>(c.count));
      }
    }
  }
}

}  // namespace
}  // namespace primi
