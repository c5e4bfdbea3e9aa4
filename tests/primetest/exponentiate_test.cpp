// The reference exponentiation (right to left, schoolbook products, estimated long division),
// checked against mpz_powm: the oracle of the differential tests must itself be right.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstddef>
#include <memory>

#include "prime_test_helpers.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "support/reference_prime_test.hpp"

namespace primi {
namespace {

// Loads witness a and runs the exponentiation. The load writes only the witness's own limbs, so
// the accumulator is cleared first, as the witness loop does it between trials.
void powerOfWitness(test::CandidateState& s, const mpz_class& a) {
  PrimeTestState& state = s.test;
  clearAccumulator(state.accumulator, s.limbs.candidate);
  loadWitness(state.accumulator, state.powerChain, a.get_d(), s.limbs.limbWidth, s.limbs.limbBase);
  test::referenceExponentiate(state.accumulator, state.powerChain, s.buffers, state.exponentBits,
                              s.limbs.candidate, s.limbs.limbBase);
}

bool allZero(const DecimalLimbs& t) {
  for (double v : t.slots) {
    if (v != 0) return false;
  }
  return true;
}

// x = a^d mod N below 2N in slots 0..candidateTop with nothing above, every limb in range, the
// power chain at a^(2^b), and both work tables left zero.
void expectPower(const mpz_class& n, const mpz_class& a, const test::CandidateState& s) {
  const PrimeTestState& state = s.test;
  const double base = s.limbs.limbBase;
  const mpz_class nMinusOne = n - 1;
  const mp_bitcnt_t twos = mpz_scan1(nMinusOne.get_mpz_t(), 0);
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), twos);
  mpz_class expected;
  mpz_powm(expected.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());

  const int cT = s.limbs.candidate.top;
  const mpz_class x = test::limbsToMpz(state.accumulator, cT + 3, base);
  ASSERT_EQ(x % n, expected) << "N=" << n << " a=" << a;
  ASSERT_LT(x, 2 * n) << "N=" << n << " a=" << a;
  for (int i = 0; i <= cT + 3; ++i) {
    const double limb = state.accumulator[i];
    ASSERT_TRUE(limb >= 0 && limb < base) << "N=" << n << " a=" << a << " slot " << i;
    if (i > cT) {
      ASSERT_EQ(limb, 0) << "N=" << n << " a=" << a << " slot " << i;
    }
  }
  mpz_class chainExpected;
  const mpz_class chainExponent =
      test::powerOfTwo(static_cast<unsigned long>(state.exponentBits.top));
  mpz_powm(chainExpected.get_mpz_t(), a.get_mpz_t(), chainExponent.get_mpz_t(), n.get_mpz_t());
  ASSERT_EQ(test::limbsToMpz(state.powerChain, cT + 1, base) % n, chainExpected)
      << "N=" << n << " a=" << a;
  ASSERT_TRUE(allZero(s.buffers.squareBuffer)) << "N=" << n << " a=" << a;
  ASSERT_TRUE(allZero(s.buffers.productBuffer)) << "N=" << n << " a=" << a;
}

TEST(Exponentiate, MatchesGmpForEveryWitnessLength) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(2718);
  auto s = std::make_unique<test::CandidateState>();
  for (int round = 0; round < 20; ++round) {
    const int digits = 13 + static_cast<int>(mpz_class(random.get_z_range(239)).get_si());
    const mpz_class n = test::randomOdd(random, digits);
    test::prepareCandidate(*s, n);
    // Three witness lengths per candidate, every length 1..14 four times over.
    for (int j = 0; j < 3; ++j) {
      const int witnessDigits = 1 + (3 * round + j) % 14;
      mpz_class a = witnessDigits == 1 ? mpz_class(2 + random.get_z_range(8))
                                       : test::randomOdd(random, witnessDigits) - 1;
      if (witnessDigits == 14 && round % 2 == 0) a = mpz_class("99999999999999");
      powerOfWitness(*s, a);
      expectPower(n, a, *s);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Exponentiate, SmallCandidatesAndLargeWitnesses) {
  // 13 and 14 digits: a witness can exceed N, even 2N; the first product with it reduces it.
  gmp_randclass random(gmp_randinit_default);
  random.seed(31);
  auto s = std::make_unique<test::CandidateState>();
  const PrimeTestState& state = s->test;
  for (int round = 0; round < 200; ++round) {
    const mpz_class n = test::randomOdd(random, 13 + round % 2);
    test::prepareCandidate(*s, n);
    if (state.exponentBits.top == 0) continue;
    const mpz_class a = n + random.get_z_range(mpz_class("99999999999999") - n);
    powerOfWitness(*s, a);
    expectPower(n, a, *s);
    if (HasFatalFailure()) return;
  }
}

TEST(Exponentiate, ExponentsOneAndThree) {
  auto s = std::make_unique<test::CandidateState>();
  const PrimeTestState& state = s->test;

  // d = 1 (N = 2^40 + 1): no turn, x is the witness itself, unreduced, with its own top index.
  const mpz_class fermatLike("1099511627777");
  test::prepareCandidate(*s, fermatLike);
  ASSERT_EQ(state.exponentBits.top, 0);
  for (const char* a : {"2", "1099511627778", "99999999999999"}) {
    powerOfWitness(*s, mpz_class(a));
    EXPECT_EQ(test::limbsToMpz(state.accumulator, s->limbs.candidate.top, s->limbs.limbBase),
              mpz_class(a))
        << "a=" << a;
    EXPECT_EQ(state.accumulator.top, a[1] == '\0' ? 0 : 1) << "a=" << a;
  }

  // d = 3 (N = 3 * 2^41 + 1): one turn that squares and multiplies.
  const mpz_class dThree("6597069766657");
  test::prepareCandidate(*s, dThree);
  ASSERT_EQ(state.exponentBits.top, 1);
  for (const char* a : {"2", "9999999", "10000000", "6597069766658", "99999999999999"}) {
    powerOfWitness(*s, mpz_class(a));
    expectPower(dThree, mpz_class(a), *s);
  }
}

TEST(Exponentiate, OneLimbWitnessOnAManyLimbCandidate) {
  // The first square stays below limbBase^candidateTop, is not reduced, and the power chain's
  // top index then stands at candidateTop + 1 with zeros above the real top.
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, 60);
  n += 7;
  auto s = std::make_unique<test::CandidateState>();
  test::prepareCandidate(*s, n);
  for (int a = 2; a <= 12; ++a) {
    powerOfWitness(*s, mpz_class(a));
    expectPower(n, mpz_class(a), *s);
  }
}

}  // namespace
}  // namespace primi
