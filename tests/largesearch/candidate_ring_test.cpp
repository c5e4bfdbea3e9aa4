// The ring's shared witnesses: a candidate that passes its first witness has its other 24 tried
// by whichever workers come, and the verdict must be the one of the 25 trials in order, also
// when a later witness fails (strong pseudoprimes to the first bases) or only the last one does,
// and when a slot holds a batch of candidates of several limb counts whose first witnesses are
// tried side by side.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "largesearch/candidate_ring.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"
#include "primetest/verdict.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {
namespace {

struct Case {
  std::string text;
  std::vector<double> witnesses;  // 1..25
  CandidateVerdict expected;
  const char* why;
};

// Witnesses that a pseudoprime passes, repeated to fill the slots, with `failing` put at
// slot `at` (0: none).
std::vector<double> repeated(const std::vector<double>& passing, int at, double failing) {
  std::vector<double> slots;
  for (int i = 0; i < WITNESS_COUNT; ++i) slots.push_back(passing[i % passing.size()]);
  if (at > 0) slots[at - 1] = failing;
  return slots;
}

// The verdict of the 25 trials in order, as the search with one thread judges.
CandidateVerdict inOrder(const Case& c) {
  auto limbs = std::make_unique<CandidateLimbs>();
  auto test = std::make_unique<PrimeTestState>();
  setUpCandidateLimbs(*limbs, c.text);
  clearTestTables(*test);
  for (int i = 0; i < WITNESS_COUNT; ++i) test->witnesses[i + 1] = c.witnesses[i];
  prepareTrials(*test, *limbs);
  return testCandidate(*test, *limbs);
}

std::vector<Case> cases() {
  // Strong pseudoprimes: 3825123056546413051 to the bases 2..31, and 318665857834031151167461
  // to 2..37; both fail 37 and 41 respectively.
  const std::vector<double> upTo31 = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
  const std::vector<double> upTo37 = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  const std::string psi11 = "3825123056546413051";
  const std::string psi12 = "318665857834031151167461";
  mpz_class prime;
  mpz_class start("1" + std::string(100, '0'));
  mpz_nextprime(prime.get_mpz_t(), start.get_mpz_t());
  const std::vector<double> drawn = {
      8167, 90210394, 77,      123456789012, 5,   2,   31415926535, 271828, 99999999999999,
      13,   6,        1000003, 424242,       7,   3,   11,          17,     19,
      23,   29,       101,     103,          107, 109, 113};
  return {
      {psi11, repeated(upTo31, 0, 0), CandidateVerdict::probablePrime, "passes all 25"},
      {psi11, repeated(upTo31, 25, 37), CandidateVerdict::composite, "fails at the 25th"},
      {psi11, repeated(upTo31, 2, 37), CandidateVerdict::composite, "fails at the 2nd"},
      {psi11, repeated(upTo31, 13, 41), CandidateVerdict::composite, "fails at the 13th"},
      {psi11, repeated(upTo31, 1, 37), CandidateVerdict::composite, "fails at the 1st"},
      {psi12, repeated(upTo37, 20, 41), CandidateVerdict::composite, "fails at the 20th"},
      {prime.get_str(), drawn, CandidateVerdict::probablePrime, "a prime of 101 digits"},
      {mpz_class(prime * 1000003).get_str(), drawn, CandidateVerdict::composite, "its multiple"},
  };
}

// The ring in an ordered list: prepare fills the next slot with a batch of up to `batch`
// candidates from `fill`, takeBack checks their verdicts in order; the list ends after `items`
// candidates.
template <typename Fill, typename Check>
struct RingList final : OrderedWork {
  CandidateRing& ring;
  Fill fill;
  Check check;
  std::uint64_t items;
  std::uint64_t prepared = 0;
  int batch;
  std::uint64_t taken = 0;
  RingList(CandidateRing& r, Fill f, Check c, std::uint64_t n, int b)
      : ring(r), fill(f), check(c), items(n), batch(b) {}
  bool prepare(std::size_t slot, OrderedList&) override {
    if (prepared == items) return false;
    fill(ring.prepareSlot(slot), prepared++);
    for (int k = 1; k < batch && prepared < items; ++k) fill(ring.addToSlot(slot), prepared++);
    return true;
  }
  void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>& abandon) override {
    ring.judge(judge, slot, abandon);
  }
  bool help(std::size_t judge, const std::atomic<bool>& abandon) override {
    return ring.help(judge, abandon);
  }
  bool takeBack(std::size_t slot) override {
    for (int k = 0; k < ring.batchSize(slot); ++k) {
      if (!check(ring.slot(slot, k), taken++)) return false;
    }
    return true;
  }
};

template <typename Fill, typename Check>
void runRing(WorkerPool& pool, CandidateRing& ring, std::uint64_t items, Fill fill, Check check,
             int batch = 1) {
  ring.prepareFor(pool);
  RingList<Fill, Check> list(ring, fill, check, items, batch);
  runOrdered(pool, list, RING_SLOTS_PER_WORKER);
}

// The cases one after the other, round after round, checked in order.
void runTable(WorkerPool& pool, CandidateRing& ring, const std::vector<Case>& table, int rounds,
              const std::string& where, int batch = 1) {
  runRing(
      pool, ring, rounds * table.size(),
      [&](PreparedCandidate& prepared, std::uint64_t item) {
        const Case& c = table[item % table.size()];
        setUpCandidateLimbs(prepared.limbs, c.text);
        for (int i = 0; i < WITNESS_COUNT; ++i) prepared.witnesses[i + 1] = c.witnesses[i];
      },
      [&](const PreparedCandidate& judged, std::uint64_t item) {
        const Case& c = table[item % table.size()];
        EXPECT_EQ(judged.verdict, c.expected) << c.why << ", " << where << ", item " << item;
        return true;
      },
      batch);
}

TEST(CandidateRing, SharedWitnessesGiveTheVerdictOfTheTrialsInOrder) {
  const std::vector<Case> table = cases();
  for (const Case& c : table) {
    ASSERT_EQ(inOrder(c), c.expected) << c.text << ": " << c.why;
  }
  // Many copies of the table in flight at once, so that helpers meet every kind of end.
  // Batches of the lanes, and of three so that every case meets every place of a batch.
  for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
    WorkerPool pool(threads);
    auto ring = std::make_unique<CandidateRing>();
    for (const int batch : {1, LANE_COUNT, 3}) {
      runTable(pool, *ring, table, 40,
               std::to_string(threads) + " threads, batches of " + std::to_string(batch), batch);
    }
  }
}

TEST(CandidateRing, AShareIsCountedBeforeAnyHelperCanCloseIt) {
  // A pause between counting a share and publishing it, while other shares open and close: a
  // helper that could see a share before it is counted would take all its witnesses during the
  // pause and close it, maybe once no other share is counted, and the pool's count of open
  // shares (checked in checked builds) would fall below zero. The candidates pass all their
  // witnesses quickly, so that shares open and close all the time.
  const std::vector<Case> table = cases();
  const std::vector<Case> quick = {table.front()};
  ASSERT_EQ(quick.front().expected, CandidateVerdict::probablePrime);
  for (const std::size_t threads : {3u, 8u, 16u}) {
    WorkerPool pool(threads);
    auto ring = std::make_unique<CandidateRing>();
    ring->publishPause = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    runTable(pool, *ring, quick, 400, "paused, " + std::to_string(threads) + " threads");
    ring->publishPause = nullptr;
    runTable(pool, *ring, table, 5, "unpaused, " + std::to_string(threads) + " threads");
  }
}

TEST(CandidateRing, AnEndedListLeavesNoHelperBehind) {
  // Lists ended while primes of 250 digits share their witnesses; the next list on the same
  // ring and pool still judges right.
  mpz_class prime;
  mpz_class start("1" + std::string(249, '0'));
  mpz_nextprime(prime.get_mpz_t(), start.get_mpz_t());
  const std::string text = prime.get_str();
  WorkerPool pool(4);
  auto ring = std::make_unique<CandidateRing>();
  for (int list = 0; list < 3; ++list) {
    runRing(
        pool, *ring, 1000,
        [&](PreparedCandidate& prepared, std::uint64_t) {
          setUpCandidateLimbs(prepared.limbs, text);
          for (int w = 1; w <= WITNESS_COUNT; ++w) prepared.witnesses[w] = 2 + w;
        },
        [&](const PreparedCandidate& judged, std::uint64_t) {
          EXPECT_EQ(judged.verdict, CandidateVerdict::probablePrime);
          return false;
        });
  }
}

}  // namespace
}  // namespace primi
