// The ring's shared witnesses: a candidate that passes its first witness has its other 24 tried
// by whichever workers come, and the verdict must be the one of the 25 trials in order, also
// when a later witness fails (strong pseudoprimes to the first bases) or only the last one does.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <memory>
#include <string>
#include <vector>

#include "largesearch/candidate_ring.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"
#include "primetest/verdict.hpp"
#include "workers/worker_pool.hpp"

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
  auto buffers = std::make_unique<LimbBuffers>();
  auto test = std::make_unique<PrimeTestState>();
  setUpCandidateLimbs(*limbs, *buffers, c.text);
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

TEST(CandidateRing, SharedWitnessesGiveTheVerdictOfTheTrialsInOrder) {
  const std::vector<Case> table = cases();
  for (const Case& c : table) {
    ASSERT_EQ(inOrder(c), c.expected) << c.text << ": " << c.why;
  }
  // Many copies of the table in flight at once, so that helpers meet every kind of end.
  constexpr int ROUNDS = 40;
  for (const std::size_t threads : {2u, 3u, 8u}) {
    WorkerPool pool(threads);
    auto ring = std::make_unique<CandidateRing>();
    ring->prepareFor(pool);
    const std::size_t slots = ring->slotCount();
    pool.beginList(*ring, slots);
    const std::uint64_t items = ROUNDS * table.size();
    std::uint64_t offered = 0;
    for (std::uint64_t next = 0; next < items; ++next) {
      for (; offered < items && offered < next + slots; ++offered) {
        PreparedCandidate& prepared = ring->prepareSlot(offered % slots);
        const Case& c = table[offered % table.size()];
        prepared.text = c.text;
        for (int i = 0; i < WITNESS_COUNT; ++i) prepared.witnesses[i + 1] = c.witnesses[i];
        pool.offer();
      }
      pool.waitJudged(next);
      const Case& c = table[next % table.size()];
      ASSERT_EQ(ring->slot(next % slots).verdict, c.expected)
          << c.why << ", threads " << threads << ", item " << next;
    }
    pool.endList();
  }
}

TEST(CandidateRing, AnAbandonedListLeavesNoHelperBehind) {
  // Lists ended while primes of 250 digits share their witnesses; the next list on the same
  // ring and pool still judges right.
  mpz_class prime;
  mpz_class start("1" + std::string(249, '0'));
  mpz_nextprime(prime.get_mpz_t(), start.get_mpz_t());
  WorkerPool pool(4);
  auto ring = std::make_unique<CandidateRing>();
  ring->prepareFor(pool);
  const std::size_t slots = ring->slotCount();
  for (int list = 0; list < 3; ++list) {
    pool.beginList(*ring, slots);
    for (std::size_t i = 0; i < slots; ++i) {
      PreparedCandidate& prepared = ring->prepareSlot(i);
      prepared.text = prime.get_str();
      for (int w = 1; w <= WITNESS_COUNT; ++w) prepared.witnesses[w] = 2 + w;
      pool.offer();
    }
    if (list == 2) {
      pool.waitJudged(0);
      EXPECT_EQ(ring->slot(0).verdict, CandidateVerdict::probablePrime);
    }
    pool.endList();
  }
}

}  // namespace
}  // namespace primi
