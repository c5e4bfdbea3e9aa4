// Witness trials in batches of the lanes against the same trials one at a time: the same answer,
// the same first failing witness and the same x left in the accumulator, for primes, for
// composites that fail at every place of a batch, for witnesses at or above N (13- and 14-digit
// candidates) and multiples of N, and for d = 1, on every dispatch path; and witness 1 of several
// candidates side by side, a modulus per lane, against each candidate's trial alone.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "limbs/lane_montgomery.hpp"
#include "limits.hpp"
#include "prime_test_helpers.hpp"
#include "primetest/verdict.hpp"

namespace primi {
namespace {

// Batch [first, first + count) on one copy of the state, the same witnesses one at a time on
// another: answer, witness index and accumulator agree.
void expectBatchesAgree(const test::CandidateState& prepared, const std::string& trace) {
  for (KernelPath path : runnableKernelPaths()) {
    for (int first = 2; first <= WITNESS_COUNT; first += LANE_COUNT) {
      const int count = std::min(LANE_COUNT, WITNESS_COUNT + 1 - first);
      auto batch = std::make_unique<test::CandidateState>(prepared);
      auto single = std::make_unique<test::CandidateState>(prepared);
      batch->test.montgomery.path = path;
      single->test.montgomery.path = path;
      const bool batchPasses = witnessesPass(batch->test, batch->limbs, first, count);
      bool singlePasses = true;
      for (int w = first; w < first + count && singlePasses; ++w) {
        clearAccumulator(single->test.accumulator, single->limbs.candidate);
        singlePasses = witnessPasses(single->test, single->limbs, w);
      }
      SCOPED_TRACE(trace + " witnesses " + std::to_string(first) + ".. " + kernelPathName(path));
      EXPECT_EQ(batchPasses, singlePasses);
      EXPECT_EQ(batch->test.witnessIndex, single->test.witnessIndex);
      EXPECT_EQ(batch->test.accumulator, single->test.accumulator);
    }
  }
}

void setWitnesses(test::CandidateState& s, const std::vector<mpz_class>& w) {
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    s.test.witnesses[i] = w[static_cast<std::size_t>(i - 1) % w.size()].get_d();
  }
}

TEST(WitnessBatch, PrimesAndTheirDrawnWitnesses) {
  auto s = std::make_unique<test::CandidateState>();
  for (const std::string& start : std::vector<std::string>{
           "1000000000000", "10000000000000", "100000000000000000000", "1" + std::string(49, '0'),
           "1" + std::string(99, '0'), "1" + std::string(149, '0'), "1" + std::string(249, '0')}) {
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), mpz_class(start).get_mpz_t());
    test::prepareCandidate(*s, p);
    expectBatchesAgree(*s, "N=" + p.get_str());
    EXPECT_EQ(testCandidate(s->test, s->limbs), CandidateVerdict::probablePrime);
    EXPECT_EQ(s->test.witnessIndex, WITNESS_COUNT);
  }
}

// A composite that passes every witness but one: N - 1 and N + 1 (which is 1) pass at once, 2
// fails (checked by the oracle). The failing one takes every place of every batch in turn. Larger
// composites fail at the first place of a batch with their drawn witnesses.
TEST(WitnessBatch, CompositesFailAtTheSameWitness) {
  auto s = std::make_unique<test::CandidateState>();
  for (const std::string& text : std::vector<std::string>{"1000000000001", "99999999999997"}) {
    const mpz_class n(text);
    ASSERT_FALSE(test::strongProbablePrime(n, 2)) << n;
    test::prepareCandidate(*s, n);
    for (int failing = 2; failing <= WITNESS_COUNT; ++failing) {
      std::vector<mpz_class> witnesses;
      for (int i = 1; i <= WITNESS_COUNT; ++i) {
        witnesses.push_back(i == failing ? mpz_class(2)
                            : i % 2      ? mpz_class(n - 1)
                                         : mpz_class(n + 1));
      }
      setWitnesses(*s, witnesses);
      expectBatchesAgree(*s, "N=" + n.get_str() + " failing " + std::to_string(failing));
    }
  }
  for (const std::string& text :
       std::vector<std::string>{"1" + std::string(60, '0') + "1", std::string(250, '9')}) {
    test::prepareCandidate(*s, mpz_class(text));
    expectBatchesAgree(*s, "N=" + text);
  }
}

// 13- and 14-digit candidates meet witnesses at or above N, N itself and its multiples (which
// pass), and d = 1 (N = 2^s + 1) goes one witness at a time.
TEST(WitnessBatch, WitnessesAtOrAboveNAndDEqualToOne) {
  auto s = std::make_unique<test::CandidateState>();
  mpz_class p;
  mpz_nextprime(p.get_mpz_t(), mpz_class("1000000000000").get_mpz_t());
  test::prepareCandidate(*s, p);
  setWitnesses(*s, {p, 2 * p, p + 1, p - 1, 3 * p + 2, mpz_class("99999999999999"), 7});
  expectBatchesAgree(*s, "N=" + p.get_str());
  // 2^44 + 1 = 17592186044417: d = 1.
  const mpz_class fermat = test::powerOfTwo(44) + 1;
  test::prepareCandidate(*s, fermat);
  ASSERT_EQ(s->test.exponentBits.top, 0);
  setWitnesses(*s, {2, 3, fermat - 1, 1, 5, 7, 11, 13});
  expectBatchesAgree(*s, "N=" + fermat.get_str());
}

// Witness 1 of candidates[first .. first + count) side by side on copies of their states, and
// alone on other copies: answers, witness index and accumulators agree.
void expectFirstWitnessesAgree(const std::vector<std::unique_ptr<test::CandidateState>>& candidates,
                               std::size_t first, int count, KernelPath path) {
  std::vector<std::unique_ptr<test::CandidateState>> lanes;
  std::vector<std::unique_ptr<test::CandidateState>> alone;
  std::array<PrimeTestState*, LANE_COUNT> tests{};
  std::array<const CandidateLimbs*, LANE_COUNT> limbs{};
  for (int r = 0; r < count; ++r) {
    const test::CandidateState& prepared = *candidates[first + static_cast<std::size_t>(r)];
    lanes.push_back(std::make_unique<test::CandidateState>(prepared));
    alone.push_back(std::make_unique<test::CandidateState>(prepared));
    lanes.back()->test.montgomery.path = path;
    alone.back()->test.montgomery.path = path;
    tests[static_cast<std::size_t>(r)] = &lanes.back()->test;
    limbs[static_cast<std::size_t>(r)] = &lanes.back()->limbs;
  }
  std::array<bool, LANE_COUNT> passed{};
  firstWitnessesPass(tests, limbs, count, passed);
  for (int r = 0; r < count; ++r) {
    test::CandidateState& single = *alone[static_cast<std::size_t>(r)];
    clearAccumulator(single.test.accumulator, single.limbs.candidate);
    const bool passes = witnessPasses(single.test, single.limbs, 1);
    SCOPED_TRACE("candidate " + std::to_string(first + static_cast<std::size_t>(r)) + " of " +
                 std::to_string(count) + " from " + std::to_string(first) + " " +
                 kernelPathName(path));
    EXPECT_EQ(passed[static_cast<std::size_t>(r)], passes);
    EXPECT_EQ(lanes[static_cast<std::size_t>(r)]->test.witnessIndex, single.test.witnessIndex);
    EXPECT_EQ(lanes[static_cast<std::size_t>(r)]->test.accumulator, single.test.accumulator);
  }
}

// Primes and composites of one limb count and of several (a power for each), a strong
// pseudoprime to its witness, witness 1 equal to N, N - 1 or above N, and d = 1, in batches of
// every size and at every offset.
TEST(WitnessBatch, FirstWitnessesOfSeveralCandidates) {
  std::vector<std::unique_ptr<test::CandidateState>> candidates;
  const auto add = [&](const mpz_class& n, const std::vector<mpz_class>& witness1) {
    candidates.push_back(std::make_unique<test::CandidateState>());
    test::prepareCandidate(*candidates.back(), n);
    if (!witness1.empty()) setWitnesses(*candidates.back(), witness1);
  };
  for (const std::string& start : std::vector<std::string>{
           "1" + std::string(99, '0'), "3" + std::string(99, '0'), "1" + std::string(249, '0')}) {
    mpz_class p(start);
    for (int k = 0; k < 5; ++k) {
      mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
      add(p, {});
      const mpz_class odd = mpz_divisible_ui_p(mpz_class(p + 2).get_mpz_t(), 5) ? p + 4 : p + 2;
      add(odd, {});  // mostly composite
    }
  }
  mpz_class p13;
  mpz_nextprime(p13.get_mpz_t(), mpz_class("1000000000000").get_mpz_t());
  add(p13, {p13});
  add(p13, {p13 - 1});
  add(p13, {p13 + 5});
  add(mpz_class("3825123056546413051"), {2});  // a strong pseudoprime to 2
  add(test::powerOfTwo(44) + 1, {3});          // d = 1
  add(mpz_class("1" + std::string(150, '0') + "1"), {});
  for (KernelPath path : runnableKernelPaths()) {
    for (int count = 1; count <= LANE_COUNT; ++count) {
      for (std::size_t first = 0; first + static_cast<std::size_t>(count) <= candidates.size();
           first += static_cast<std::size_t>(count)) {
        expectFirstWitnessesAgree(candidates, first, count, path);
      }
    }
  }
}

}  // namespace
}  // namespace primi
