// The program's probable-prime test against the reference (the right-to-left exponentiation on
// the schoolbook product and the estimated long division) and against GMP: the residue x of
// every trial, whether each witness passes, the verdict and the witness that ended the trials,
// for candidates of every digit count 13..251 (so every limb width) and for the edge cases,
// on every dispatch path of the Montgomery kernels.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "limbs/montgomery.hpp"
#include "limits.hpp"
#include "prime_test_helpers.hpp"
#include "primetest/exponentiate.hpp"
#include "primetest/verdict.hpp"
#include "support/reference_prime_test.hpp"

namespace primi {
namespace {

std::vector<KernelPath> pathsToTest() {
  return runnableKernelPaths();
}

std::string pathName(KernelPath path) {
  return kernelPathName(path);
}

mpz_class witnessValue(double witness) {
  return mpz_class(std::to_string(static_cast<long long>(witness)));
}

// x of a trial as the verdict sees it after the normalisation: for d = 1 the witness less N
// once when it is greater; otherwise a^d mod N, which the reference may leave as N instead of 0.
mpz_class expectedResidue(const mpz_class& n, const mpz_class& a) {
  const mpz_class nMinusOne = n - 1;
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), mpz_scan1(nMinusOne.get_mpz_t(), 0));
  if (d == 1) return a > n ? a - n : a;
  mpz_class x;
  mpz_powm(x.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
  return x;
}

// Two copies of one candidate's set-up pass: one for the reference, one for the program.
struct Pair {
  std::unique_ptr<test::CandidateState> reference = std::make_unique<test::CandidateState>();
  std::unique_ptr<test::CandidateState> program = std::make_unique<test::CandidateState>();

  void prepare(const mpz_class& n, float reading) {
    test::prepareCandidate(*reference, n, reading);
    test::prepareCandidate(*program, n, reading);
  }
  void useWitnesses(const std::vector<mpz_class>& witnesses) {
    for (int i = 1; i <= WITNESS_COUNT; ++i) {
      const double w = witnesses[static_cast<std::size_t>(i - 1) % witnesses.size()].get_d();
      reference->test.witnesses[i] = w;
      program->test.witnesses[i] = w;
    }
  }
};

// Trials 1..trials one by one on both, then the whole verdict; every x, pass, verdict and
// final witness index equal. The program runs once per dispatch path.
void expectSameTrials(Pair& pair, const mpz_class& n, int trials) {
  test::CandidateState& ref = *pair.reference;
  test::CandidateState& prog = *pair.program;
  const double base = ref.limbs.limbBase;
  for (KernelPath path : pathsToTest()) {
    SCOPED_TRACE("N=" + n.get_str() + " " + pathName(path));
    prog.test.montgomery.path = path;
    ref.test.witnessIndex = 0;
    prog.test.witnessIndex = 0;
    for (int t = 1; t <= trials; ++t) {
      clearAccumulator(ref.test.accumulator, ref.limbs.candidate);
      clearAccumulator(prog.test.accumulator, prog.limbs.candidate);
      const bool refPasses = test::referenceWitnessPasses(ref.test, ref.buffers, ref.limbs);
      const bool progPasses = witnessPasses(prog.test, prog.limbs, t);
      const mpz_class a = witnessValue(ref.test.witnesses[t]);
      const mpz_class refX = test::limbsToMpz(ref.test.accumulator, ref.limbs.candidate.top, base);
      const mpz_class progX =
          test::limbsToMpz(prog.test.accumulator, prog.limbs.candidate.top, base);
      const mpz_class expected = expectedResidue(n, a);
      EXPECT_EQ(progX, expected) << "witness " << a;
      // The reference may leave a residue 0 as N; everything else it leaves as GMP does.
      EXPECT_EQ(refX == n && expected == 0 ? mpz_class(0) : refX, expected) << "witness " << a;
      EXPECT_EQ(progPasses, refPasses) << "witness " << a;
      if (expected != 0 && expected < n && a % n != 0) {
        EXPECT_EQ(progPasses, test::strongProbablePrime(n, a)) << "witness " << a;
      }
    }
    // As after the set-up pass: the first witness is loaded over a cleared accumulator.
    clearAccumulator(ref.test.accumulator, ref.limbs.candidate);
    clearAccumulator(prog.test.accumulator, prog.limbs.candidate);
    const CandidateVerdict refVerdict =
        test::referenceTestCandidate(ref.test, ref.buffers, ref.limbs);
    const CandidateVerdict progVerdict = testCandidate(prog.test, prog.limbs);
    EXPECT_EQ(progVerdict, refVerdict);
    EXPECT_EQ(prog.test.witnessIndex, ref.test.witnessIndex);
  }
}

mpz_class nextPrime(const mpz_class& from) {
  mpz_class p;
  mpz_nextprime(p.get_mpz_t(), from.get_mpz_t());
  return p;
}

// An odd candidate of `digits` digits that does not end in 5. The search meets 251 digits only
// just above 10^250, where a start of 250 nines carries into a new digit.
mpz_class randomCandidate(gmp_randclass& random, int digits) {
  mpz_class n = test::randomOdd(random, digits);
  if (digits == 251) {
    mpz_ui_pow_ui(n.get_mpz_t(), 10, 250);
    n += 2 * random.get_z_range(mpz_class(1000000)) + 1;
  }
  if (mpz_divisible_ui_p(n.get_mpz_t(), 5)) n += 2;
  return n;
}

TEST(PrimeTestDifferential, EveryDigitCountWithDrawnAndRandomWitnesses) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20261224);
  std::mt19937_64 rng(11);
  Pair pair;
  float reading = 1000.25f;
  for (int digits = 13; digits <= 251; ++digits) {
    // Witnesses as the search draws them: the first trial of a random candidate.
    const mpz_class n = randomCandidate(random, digits);
    pair.prepare(n, reading);
    reading += 1.5f;
    expectSameTrials(pair, n, 1);
    // Random witnesses of every length 1..14 digits.
    std::vector<mpz_class> witnesses;
    for (int k = 0; k < 2; ++k) {
      const int length = 1 + static_cast<int>(rng() % 14);
      mpz_class w = test::randomOdd(random, length) + 1;
      if (w < 2) w = 2;
      witnesses.push_back(w);
    }
    pair.prepare(n, reading);
    pair.useWitnesses(witnesses);
    expectSameTrials(pair, n, 2);
    if (HasFailure()) return;
  }
}

TEST(PrimeTestDifferential, PrimesPassEveryTrialOnBothSides) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(7);
  Pair pair;
  for (int digits = 13; digits <= 250; digits += 17) {
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
    const mpz_class p = nextPrime(low + random.get_z_range(8 * low));
    pair.prepare(p, 2000.5f + static_cast<float>(digits));
    expectSameTrials(pair, p, 3);
    if (HasFailure()) return;
  }
}

// The cases that the residue and the verdict must carry through exactly.
TEST(PrimeTestDifferential, EdgeCases) {
  // A prime whose limb 0 is 1 (7-digit limbs): c(0) - 1 = 0.
  mpz_class limbZeroOne = mpz_class(123456) * 10000000 + 1;
  while (mpz_probab_prime_p(limbZeroOne.get_mpz_t(), 30) == 0) limbZeroOne += 10000000;
  const mpz_class fermat40 = test::powerOfTwo(40) + 1;  // 13 digits, d = 1
  const mpz_class fermat43 = test::powerOfTwo(43) + 1;  // 14 digits, d = 1
  const mpz_class prime13("1000000000039");
  const mpz_class carmichael = mpz_class(6007) * 12013 * 18019;
  struct Case {
    const char* what;
    mpz_class n;
    std::vector<mpz_class> witnesses;
  };
  const std::vector<Case> cases = {
      {"d = 1, witnesses below N, N + 1, 2N and more",
       fermat40,
       {3, fermat40 - 1, fermat40 + 1, 2 * fermat40, 2 * fermat40 + 1, 3 * fermat40 + 2,
        90 * fermat40 + 7}},
      {"d = 1 at 14 digits",
       fermat43,
       {2, 2 * fermat43 - 1, 2 * fermat43 + 1, 11 * fermat43, 11 * fermat43 + 1}},
      {"x = 1 arriving as N + 1, x = N - 1, multiples of N",
       prime13,
       {prime13 + 1, prime13 - 1, 2 * prime13, 9 * prime13, 2, mpz_class("99999999999989")}},
      {"limb 0 is 1",
       limbZeroOne,
       {limbZeroOne - 1, limbZeroOne + 1, 2, mpz_class("99999999999989"), 10 * limbZeroOne}},
      {"a Carmichael number", carmichael, {2, 3, 5, 7, 11, 13}},
      {"N = 3 mod 4: one squaring",
       nextPrime(mpz_class("1000000000000000000000000000000000007")),
       {2, 3, 5}},
  };
  Pair pair;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pair.prepare(c.n, 43200.5f);
    pair.useWitnesses(c.witnesses);
    expectSameTrials(pair, c.n, static_cast<int>(c.witnesses.size()));
  }
}

// A first candidate ending in 5 is composite on both sides, without a Montgomery form.
TEST(PrimeTestDifferential, MultipleOfFiveIsComposite) {
  Pair pair;
  for (const char* text : {"1000000000005", "1000000000000000000000000000000000000000000000000005",
                           "99999999999999999999999999999999999999999999999999999999999995"}) {
    const mpz_class n(text);
    pair.prepare(n, 43200.5f);
    EXPECT_FALSE(pair.program->test.montgomery.ready) << n;
    EXPECT_EQ(testCandidate(pair.program->test, pair.program->limbs), CandidateVerdict::composite);
    EXPECT_EQ(test::referenceTestCandidate(pair.reference->test, pair.reference->buffers,
                                           pair.reference->limbs),
              CandidateVerdict::composite)
        << n;
  }
}

}  // namespace
}  // namespace primi
