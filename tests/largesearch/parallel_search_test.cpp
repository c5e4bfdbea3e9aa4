// The large search with workers: the same screen and the same generator state as the
// sequential cycle, for many starts, counts and worker counts.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "largesearch/large_search.hpp"
#include "support/scripted_console.hpp"
#include "support/stopping_sink.hpp"
#include "workers/worker_pool.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PRIMI_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer) || \
    __has_feature(thread_sanitizer)
#define PRIMI_UNDER_SANITIZER 1
#endif
#endif

namespace primi {
namespace {

// What a run of lists leaves behind.
struct Outcome {
  std::string screen;
  std::uint32_t randomState = 0;
  double primeCount = 0;
};

// Lists `counts` one after the other from `start` on one state, with the clock standing still:
// the witnesses then depend only on the generator, whose state carries from list to list.
// Without a pool, on a pool of one thread.
Outcome listAll(const std::string& start, const std::vector<double>& counts, WorkerPool* pool) {
  test::ScriptedConsole io;
  io.setClock(TimeOfDay{9, 41, 7, 13});
  Console console(io);
  NumberedPrimeLines lines(console);
  const SecondsClock clock = [&console] { return console.clockSeconds(); };
  auto state = std::make_unique<LargeSearchState>();
  WorkerPool alone(1);
  Outcome outcome;
  for (const double count : counts) {
    largeSearch(lines, clock, *state, start, count, pool != nullptr ? *pool : alone);
    outcome.primeCount = state->primeCount;
    finishLargeList(*state);
  }
  outcome.screen = io.screen();
  outcome.randomState = state->generator.randomState;
  return outcome;
}

void expectSameAsSequential(const std::string& start, const std::vector<double>& counts,
                            WorkerPool& pool) {
  const Outcome sequential = listAll(start, counts, nullptr);
  const Outcome parallel = listAll(start, counts, &pool);
  EXPECT_EQ(parallel.screen, sequential.screen) << "start " << start;
  EXPECT_EQ(parallel.randomState, sequential.randomState) << "start " << start;
}

std::string tenToThe(int exponent, const char* plus) {
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return mpz_class(value + mpz_class(plus)).get_str();
}

TEST(ParallelLargeSearch, ListsEqualTheSequentialOnes) {
  struct Case {
    std::string start;
    std::vector<double> counts;
  };
  const std::vector<Case> cases = {
      {"1000000000001", {1, 4, 13}},   // the first 13-digit candidates; two lists in a row
      {"1000000000039", {1}},          // a prime start, one line
      {"1000000000005", {2}},          // a start ending in 5
      {"9999999999971", {6}},          // across the step from 13 to 14 digits
      {"999999999999937", {3}},        // 5-digit to 6-digit limbs
      {"1693182318746373", {2}},       // across a gap of 1132
      {tenToThe(30, "1"), {7, 1, 2}},  // counts ending anywhere in the ring
      {tenToThe(60, "-59"), {5}},      // across 10^60
  };
  for (const std::size_t threads : {2u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const Case& c : cases) {
      expectSameAsSequential(c.start, c.counts, pool);
      if (HasFailure()) return;
    }
  }
}

TEST(ParallelLargeSearch, LongStartsEqualTheSequentialOnes) {
  // Near the longest start the dialogue accepts, where a trial is dearest.
#if defined(PRIMI_UNDER_SANITIZER)
  const std::vector<int> exponents = {120};
#else
  const std::vector<int> exponents = {100, 249};
#endif
  WorkerPool pool(4);
  for (const int exponent : exponents) {
    expectSameAsSequential(tenToThe(exponent, "1"), {2}, pool);
  }
}

TEST(ParallelLargeSearch, StopsAfterALineOnceTheConsoleHasEnded) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  auto state = std::make_unique<LargeSearchState>();
  WorkerPool pool(3);
  console.endProgram();
  largeSearch(
      lines, [&console] { return console.clockSeconds(); }, *state, "1000000000001", 5, pool);
  EXPECT_EQ(io.screen(), " 1 )  p = 1000000000039 \x8A PRIMO\n");
  EXPECT_EQ(state->primeCount, 1);
}

TEST(ParallelLargeSearch, ASinkThatEndsTheListStopsItAtOnce) {
  // A request of 2k + 1 primes that the sink ends at its k-th prime: exactly k primes, in order,
  // alone and with workers, no call after the one that said no, and the generator where a list of k
  // primes leaves it.
  for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
    WorkerPool pool(threads);
    for (const std::string& start : {std::string("1000000000001"), tenToThe(30, "1")}) {
      for (const double stop : {1.0, 3.0, 12.0}) {
        test::ScriptedConsole io;
        io.setClock(TimeOfDay{9, 41, 7, 13});
        Console console(io);
        auto state = std::make_unique<LargeSearchState>();
        test::StoppingSink sink(stop);
        largeSearch(
            sink, [&console] { return console.clockSeconds(); }, *state, start, 2 * stop + 1, pool);
        const std::string trace =
            start + " stop " + std::to_string(stop) + " threads " + std::to_string(threads);
        ASSERT_EQ(sink.primes.size(), static_cast<std::size_t>(stop)) << trace;
        EXPECT_EQ(state->primeCount, stop) << trace;
        EXPECT_EQ(sink.callsAfterTheEnd, 0) << trace;
        mpz_class p = mpz_class(start) - 1;
        for (std::size_t k = 0; k < sink.primes.size(); ++k) {
          mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
          ASSERT_EQ(sink.ordinals[k], static_cast<double>(k + 1)) << trace;
          ASSERT_EQ(sink.primes[k], p.get_str()) << trace;
        }
        EXPECT_EQ(state->generator.randomState, listAll(start, {stop}, nullptr).randomState)
            << trace;
      }
    }
  }
}

TEST(ParallelLargeSearch, PrimesAgreeWithGmpAcrossManyStarts) {
  // Random starts and counts; each list against GMP's next primes.
  gmp_randclass random(gmp_randinit_default);
  random.seed(20261224);
  WorkerPool pool(3);
  auto state = std::make_unique<LargeSearchState>();
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  const SecondsClock clock = [&console] { return console.clockSeconds(); };
#if defined(PRIMI_UNDER_SANITIZER)
  const int lists = 8;
#else
  const int lists = 30;
#endif
  for (int i = 0; i < lists; ++i) {
    const auto digits = 13 + mpz_class(random.get_z_range(20)).get_ui();
    const auto count = 1 + mpz_class(random.get_z_range(9)).get_ui();
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, digits - 1);
    mpz_class start = low + random.get_z_range(9 * low);
    start = start - start % 10 + 3;
    const std::size_t before = io.screen().size();
    largeSearch(lines, clock, *state, start.get_str(), static_cast<double>(count), pool);
    finishLargeList(*state);
    std::string expected;
    mpz_class p = start - 1;
    for (unsigned long k = 1; k <= count; ++k) {
      mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
      expected += " " + std::to_string(k) + " )  p = " + p.get_str() + " \x8A PRIMO\n";
    }
    ASSERT_EQ(io.screen().substr(before), expected) << "start " << start;
  }
}

}  // namespace
}  // namespace primi
