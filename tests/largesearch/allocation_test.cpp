// The candidate cycle allocates nothing per candidate: a list across a long prime gap costs as
// many heap allocations as a list whose start is the prime itself, at every size of the limbs
// (and on the portable kernels in the portable build).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "console/console.hpp"
#include "largesearch/large_search.hpp"
#include "smallprimes/small_primes.hpp"
#include "support/last_batch.hpp"
#include "support/scripted_console.hpp"
#include "workers/parallel_for.hpp"
#include "workers/prime_sink.hpp"

namespace {
std::atomic<long> allocations{0};
}

// Counts every allocation of this test executable; the counter is read around one list.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is the matching release; GCC does not
// see that through the replacement once it inlines a delete, and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace primi {
namespace {

// Keeps the last prime it is handed, in room made beforehand.
struct LastPrime final : PrimeSink {
  std::string digits;
  LastPrime() { digits.reserve(260); }
  bool takeSmallPrime(double, double) override { return true; }
  bool takeLargePrime(double, std::string_view prime) override {
    digits.assign(prime);
    return true;
  }
};

// Allocations made while listing one prime from `start`; returns the clock readings too.
long allocationsOfOneLine(const std::string& start, std::string& listed, int& readings) {
  test::ScriptedConsole io;
  Console console(io);
  LastPrime last;
  const SecondsClock clock = [&console] { return console.clockSeconds(); };
  auto state = std::make_unique<LargeSearchState>();
  WorkerPool alone(1);
  const long before = allocations.load();
  largeSearch(last, clock, *state, start, 1, alone);
  const long made = allocations.load() - before;
  listed = last.digits;
  readings = io.clockReads();
  return made;
}

// A start some way below a prime, and the prime: at 16 digits (a gap of 1132 after
// 1693182318746371), at 100 digits (10^99 + 289) and at 250 digits (10^249 + 1291), where the
// limbs, the sieve and the Montgomery products are at their largest.
struct GapCase {
  std::string start;
  std::string prime;
  int candidatesAtLeast;
};

std::string powerOfTenPlus(int exponent, int addend) {
  std::string text = "1" + std::string(static_cast<std::size_t>(exponent), '0');
  const std::string tail = std::to_string(addend);
  text.replace(text.size() - tail.size(), tail.size(), tail);
  return text;
}

TEST(LargeSearchAllocation, NoneForTheCandidatesOfAPrimeGap) {
  // The table of small primes is made once per run, on its first use: not by these lists.
  smallPrimeTable();
  const GapCase cases[] = {
      {"1693182318746373", "1693182318747503", 400},
      {powerOfTenPlus(99, 1), powerOfTenPlus(99, 289), 100},
      {powerOfTenPlus(249, 1), powerOfTenPlus(249, 1291), 500},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.prime);
    // Both lists set up the rest of the prime's batch past it; the one from below the gap sets up
    // every candidate of the gap first, each with its clock reading.
    const long gap = test::candidatesBetween(mpz_class(c.start), mpz_class(c.prime)) - 1;
    ASSERT_GT(gap, c.candidatesAtLeast);
    std::string listed;
    int readings = 0;
    const long acrossGap = allocationsOfOneLine(c.start, listed, readings);
    ASSERT_EQ(listed, c.prime);
    ASSERT_GT(readings, gap);
    const long primeStart = allocationsOfOneLine(c.prime, listed, readings);
    ASSERT_EQ(listed, c.prime);
    ASSERT_GE(readings, 1);
    ASSERT_LE(readings, 1 + test::readingsPastTheLastPrimeAtMost(mpz_class(c.prime)));
    EXPECT_EQ(acrossGap, primeStart);
  }
}

TEST(LargeSearchAllocation, NoneForTheCandidatesOfAPrimeGapWithWorkers) {
  auto state = std::make_unique<LargeSearchState>();
  WorkerPool pool(3);
  auto allocationsOfOneLine = [&](const std::string& start, const std::string& prime) {
    test::ScriptedConsole io;
    Console console(io);
    LastPrime last;
    const SecondsClock clock = [&console] { return console.clockSeconds(); };
    const long before = allocations.load();
    largeSearch(last, clock, *state, start, 1, pool);
    const long made = allocations.load() - before;
    finishLargeList(*state);
    EXPECT_EQ(last.digits, prime);
    return made;
  };
  // Every thread started beforehand: a search starts them only as it needs them, so how many
  // a short list starts depends on the timing.
  // One item per judge, none done before all are under way: every worker has to start.
  std::atomic<std::size_t> arrived{0};
  parallelFor(pool, pool.judgeCount(), [&](std::size_t, std::size_t) {
    arrived.fetch_add(1);
    while (arrived.load() < pool.judgeCount()) std::this_thread::yield();
  });
  ASSERT_EQ(pool.runningCount(), pool.workerCount());
  // A judge (a worker, or the main thread while it waits) makes its own tables at its first
  // candidate, which in a short list depends on the timing as well: all of them made beforehand
  // here. The first list allocates the ring; then
  // only the line costs.
  state->ring.prepareFor(pool);
  for (std::size_t worker = 0; worker < pool.judgeCount(); ++worker) {
    state->ring.judgeTables(worker);
  }
  allocationsOfOneLine("1693182318747503", "1693182318747503");
  const long primeStart = allocationsOfOneLine("1693182318747503", "1693182318747503");
  const long acrossGap = allocationsOfOneLine("1693182318746373", "1693182318747503");
  EXPECT_EQ(acrossGap, primeStart);
}

}  // namespace
}  // namespace primi
