// The verdict over 25 witnesses: normalisation, known primes and composites, the stop at the
// first failing witness, and agreement with GMP over random candidates.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "limits.hpp"
#include "prime_test_helpers.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "support/reference_prime_test.hpp"

namespace primi {
namespace {

const int SMALL_PRIMES[WITNESS_COUNT] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                         43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};

void useWitnesses(PrimeTestState& state, const std::vector<mpz_class>& witnesses) {
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    const mpz_class& w = witnesses[static_cast<std::size_t>(i - 1) % witnesses.size()];
    state.witnesses[i] = w.get_d();
  }
}

CandidateVerdict verdictOf(test::CandidateState& s) {
  return testCandidate(s.test, s.limbs);
}

std::vector<mpz_class> smallPrimeWitnesses() {
  return std::vector<mpz_class>(SMALL_PRIMES, SMALL_PRIMES + WITNESS_COUNT);
}

// Index (1-based) of the first witness that fails by the oracle, or 0 when all pass.
int firstFailingWitness(const mpz_class& n, const PrimeTestState& state) {
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    const mpz_class a(std::to_string(static_cast<long long>(state.witnesses[i])));
    if (!test::strongProbablePrime(n, a)) return i;
  }
  return 0;
}

mpz_class nextPrime(const mpz_class& from) {
  mpz_class p;
  mpz_nextprime(p.get_mpz_t(), from.get_mpz_t());
  return p;
}

mpz_class tenTo(unsigned long e) {
  mpz_class v;
  mpz_ui_pow_ui(v.get_mpz_t(), 10, e);
  return v;
}

TEST(Verdict, NormalisationSubtractsTheCandidateAtMostOnce) {
  const mpz_class n("1000000000039");
  auto s = std::make_unique<test::CandidateState>();
  test::prepareCandidate(*s, n);
  DecimalLimbs& accumulator = s->test.accumulator;
  const double base = s->limbs.limbBase;
  struct Case {
    mpz_class x;
    mpz_class expected;
    int top;  // expected top index after the search
  };
  const Case cases[] = {
      {n + 1, 1, 0},          // a^d = 1 arriving as N + 1
      {2 * n - 1, n - 1, 1},  // the largest reduction result
      {n, n, 1},              // equal: nothing is subtracted
      {n - 1, n - 1, 1},      // below N: unchanged
      {mpz_class(12345), 12345, 0},
      {n + 10000000, 10000000, 1},  // a borrow through limb 0
      {0, 0, 1},                    // all zero: the top index keeps its old value, here 1
  };
  for (const Case& c : cases) {
    test::mpzToLimbs(accumulator, c.x, base);
    accumulator.top = 1;
    normaliseAccumulator(accumulator, s->limbs.candidate, base);
    EXPECT_EQ(test::limbsToMpz(accumulator, 3, base), c.expected) << "x=" << c.x;
    EXPECT_EQ(accumulator.top, c.top) << "x=" << c.x;
  }
}

TEST(Verdict, KnownPrimesAreProbablePrimes) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(97);
  auto s = std::make_unique<test::CandidateState>();
  const PrimeTestState& state = s->test;
  for (unsigned long digits : {13ul, 14ul, 15ul, 50ul, 100ul, 200ul, 250ul}) {
    const mpz_class p = nextPrime(tenTo(digits - 1) + random.get_z_range(tenTo(digits - 1)));
    ASSERT_EQ(p.get_str().size(), digits);
    // Witnesses drawn as the search draws them, and for the short ones the small primes too.
    test::prepareCandidate(*s, p, static_cast<float>(digits) * 100.5f);
    EXPECT_EQ(verdictOf(*s), CandidateVerdict::probablePrime) << "N=" << p;
    EXPECT_EQ(state.witnessIndex, WITNESS_COUNT) << "N=" << p;
    if (digits <= 50) {
      // A new set-up pass: the 25th pass leaves its accumulator as it was.
      test::prepareCandidate(*s, p);
      useWitnesses(s->test, smallPrimeWitnesses());
      EXPECT_EQ(verdictOf(*s), CandidateVerdict::probablePrime) << "N=" << p;
    }
  }
}

TEST(Verdict, ATrialGivenUpSaysFalseAndTheNextOneIsWhole) {
  // A prime, for which every trial passes: a trial asked to give up says false; with the flag
  // down again the same tables give the true answer, so nothing of the unfinished power stays.
  gmp_randclass random(gmp_randinit_default);
  random.seed(5);
  auto s = std::make_unique<test::CandidateState>();
  for (unsigned long digits : {13ul, 100ul, 250ul}) {
    const mpz_class p = nextPrime(tenTo(digits - 1) + random.get_z_range(tenTo(digits - 1)));
    test::prepareCandidate(*s, p);
    std::atomic<bool> giveUp{true};
    EXPECT_FALSE(witnessPasses(s->test, s->limbs, 1, &giveUp)) << "N=" << p;
    giveUp.store(false);
    clearAccumulator(s->test.accumulator, s->limbs.candidate);
    EXPECT_TRUE(witnessPasses(s->test, s->limbs, 1, &giveUp)) << "N=" << p;
    test::prepareCandidate(*s, p);
    EXPECT_EQ(testCandidate(s->test, s->limbs), CandidateVerdict::probablePrime) << "N=" << p;
  }
}

TEST(Verdict, WitnessesThatPassAtOnce) {
  auto s = std::make_unique<test::CandidateState>();
  // A prime whose limb 0 is 1 (c(0) - 1 = 0); witnesses N - 1 and N + 1 give x = N - 1 and x = 1
  // (arriving as N + 1) without a squaring, and 2 and a 14-digit witness go the long way.
  mpz_class p = mpz_class(123456) * 10000000 + 1;
  while (mpz_probab_prime_p(p.get_mpz_t(), 30) == 0) p += 10000000;
  const mpz_class primes[] = {p, mpz_class("1000000000039"), nextPrime(tenTo(13))};
  for (const mpz_class& n : primes) {
    test::prepareCandidate(*s, n);
    useWitnesses(s->test, {n - 1, n + 1, 2, mpz_class("99999999999989")});
    EXPECT_EQ(verdictOf(*s), CandidateVerdict::probablePrime) << "N=" << n;
  }
}

TEST(Verdict, MultipleOfTheCandidateAsWitnessSaysNothing) {
  // A 13-digit prime N and the witness 2N (13 digits): x = 0. Such a witness tells nothing
  // about N and must not make a prime composite.
  const mpz_class n("1000000000039");
  auto s = std::make_unique<test::CandidateState>();
  test::prepareCandidate(*s, n);
  useWitnesses(s->test, {3, 2 * n, 5, 9 * n});
  EXPECT_EQ(verdictOf(*s), CandidateVerdict::probablePrime) << "N=" << n;
  // A composite is still caught by the other witnesses.
  const mpz_class composite = mpz_class("1000003") * mpz_class("1000033");
  test::prepareCandidate(*s, composite);
  useWitnesses(s->test, {composite, 2, 3});
  EXPECT_EQ(verdictOf(*s), CandidateVerdict::composite) << "N=" << composite;
  EXPECT_EQ(s->test.witnessIndex, 2);
}

// Composites with the small-prime witnesses: the verdict and the witness that ended it.
void expectComposite(const mpz_class& n, test::CandidateState& s,
                     const std::vector<mpz_class>& witnesses) {
  ASSERT_EQ(mpz_probab_prime_p(n.get_mpz_t(), 30), 0) << "N=" << n;
  test::prepareCandidate(s, n);
  useWitnesses(s.test, witnesses);
  const int failing = firstFailingWitness(n, s.test);
  ASSERT_GT(failing, 0) << "N=" << n;
  EXPECT_EQ(verdictOf(s), CandidateVerdict::composite) << "N=" << n;
  // The trials stop at the first failing witness: later ones are never loaded.
  EXPECT_EQ(s.test.witnessIndex, failing) << "N=" << n;
}

TEST(Verdict, CompositesAreCaughtAtTheirFirstFailingWitness) {
  auto s = std::make_unique<test::CandidateState>();
  const PrimeTestState& state = s->test;
  const std::vector<mpz_class> smallPrimes = smallPrimeWitnesses();

  // Strong pseudoprimes to every prime base up to 31, 37 and 41: they pass the first 11, 12
  // and 13 witnesses and fail the next.
  const char* pseudoprimes[] = {"3825123056546413051", "318665857834031151167461",
                                "3317044064679887385961981"};
  const int passing[] = {11, 12, 13};
  for (int i = 0; i < 3; ++i) {
    const mpz_class n(pseudoprimes[i]);
    expectComposite(n, *s, smallPrimes);
    EXPECT_EQ(state.witnessIndex, passing[i] + 1) << "N=" << n;
  }

  // Carmichael numbers (6k + 1)(12k + 1)(18k + 1) of 13 digits and more.
  int carmichaels = 0;
  for (long k = 1000; carmichaels < 6; ++k) {
    const mpz_class f1 = 6 * k + 1, f2 = 12 * k + 1, f3 = 18 * k + 1;
    if (mpz_probab_prime_p(f1.get_mpz_t(), 30) && mpz_probab_prime_p(f2.get_mpz_t(), 30) &&
        mpz_probab_prime_p(f3.get_mpz_t(), 30)) {
      const mpz_class n = f1 * f2 * f3;
      if (n.get_str().size() < 13) continue;
      expectComposite(n, *s, smallPrimes);
      ++carmichaels;
    }
  }

  // Products of two large primes and squares of primes, short and long.
  gmp_randclass random(gmp_randinit_default);
  random.seed(5);
  for (unsigned long half : {7ul, 8ul, 25ul, 60ul, 125ul}) {
    const mpz_class p = nextPrime(tenTo(half - 1) + random.get_z_range(tenTo(half - 1)));
    const mpz_class q = nextPrime(p + random.get_z_range(tenTo(half - 1)));
    expectComposite(p * q, *s, smallPrimes);
    expectComposite(p * p, *s, smallPrimes);
  }
}

TEST(Verdict, AccumulatorIsClearedBetweenPassingTrials) {
  // A three-limb prime whose d has bit 1 clear: from turn 2 on the exponentiation multiplies
  // with the accumulator over candidateTop + 1 slots, so a one-limb witness loaded over the
  // limbs of a previous trial would be computed with them.
  mpz_class p = nextPrime(tenTo(20));
  auto bitOneOfD = [](const mpz_class& n) {
    const mpz_class m = n - 1;
    mpz_class d;
    mpz_tdiv_q_2exp(d.get_mpz_t(), m.get_mpz_t(), mpz_scan1(m.get_mpz_t(), 0));
    return mpz_tstbit(d.get_mpz_t(), 1);
  };
  while (bitOneOfD(p) != 0) p = nextPrime(p);
  auto s = std::make_unique<test::CandidateState>();
  test::prepareCandidate(*s, p);
  ASSERT_GE(s->limbs.candidate.top, 2);

  // The fixture shows the fault: without the clearing the second power comes out wrong.
  PrimeTestState& state = s->test;
  const auto power = [&](double witness) {
    loadWitness(state.accumulator, state.powerChain, witness, s->limbs.limbWidth,
                s->limbs.limbBase);
    test::referenceExponentiate(state.accumulator, state.powerChain, s->buffers, state.exponentBits,
                                s->limbs.candidate, s->limbs.limbBase);
  };
  power(99999999999973);
  power(7);
  mpz_class expected;
  const mpz_class d =
      (p - 1) >> static_cast<unsigned long>(mpz_scan1(mpz_class(p - 1).get_mpz_t(), 0));
  mpz_powm(expected.get_mpz_t(), mpz_class(7).get_mpz_t(), d.get_mpz_t(), p.get_mpz_t());
  ASSERT_NE(test::limbsToMpz(state.accumulator, s->limbs.candidate.top, s->limbs.limbBase) % p,
            expected);
  // With the program's clearing between the two trials it comes out right.
  test::prepareCandidate(*s, p);
  power(99999999999973);
  clearAccumulator(state.accumulator, s->limbs.candidate);
  power(7);
  ASSERT_EQ(test::limbsToMpz(state.accumulator, s->limbs.candidate.top, s->limbs.limbBase) % p,
            expected);

  test::prepareCandidate(*s, p);
  useWitnesses(state, {mpz_class("99999999999973"), 7, mpz_class("12345678901234"), 3});
  EXPECT_EQ(verdictOf(*s), CandidateVerdict::probablePrime) << "N=" << p;
}

TEST(Verdict, AgreesWithGmpOverRandomCandidates) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20240611);
  auto s = std::make_unique<test::CandidateState>();
  int primes = 0;
  float reading = 36000.0f;
  auto check = [&](const mpz_class& n) {
    test::prepareCandidate(*s, n, reading);
    reading += 0.01f;
    const bool prime = mpz_probab_prime_p(n.get_mpz_t(), 30) != 0;
    primes += prime;
    const CandidateVerdict verdict = verdictOf(*s);
    ASSERT_EQ(verdict, prime ? CandidateVerdict::probablePrime : CandidateVerdict::composite)
        << "N=" << n;
  };
  // Short candidates are cheap: many of them, a good share prime.
  for (int i = 0; i < 3000; ++i) {
    check(test::randomOdd(random, 13 + i % 8));
    if (HasFatalFailure()) return;
  }
  // Every length up to 251 digits, mostly composite; and primes with their odd neighbours.
  for (int digits = 21; digits <= 251; digits += 7) {
    check(test::randomOdd(random, digits));
    if (HasFatalFailure()) return;
  }
  for (unsigned long digits : {23ul, 37ul, 61ul, 89ul, 120ul}) {
    const mpz_class p = nextPrime(tenTo(digits - 1) + random.get_z_range(tenTo(digits - 1)));
    check(p);
    check(p + 2);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(primes, 150);
}

}  // namespace
}  // namespace primi
