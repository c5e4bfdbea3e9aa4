// witness^d modulo the candidate, checked against mpz_powm.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstddef>
#include <memory>

#include "prime_test_helpers.hpp"
#include "primetest/exponentiate.hpp"
#include "primetest/witnesses.hpp"

namespace primi {
namespace {

// Loads witness a as the first witness and runs the exponentiation. The load writes only the
// witness's own limbs, so the accumulator is cleared first, as the witness loop does it.
void powerOfWitness(LimbTables& tables, PrimeTestState& state, const mpz_class& a) {
  for (int i = 0; i <= tables.candidateTop; ++i)
    tables.accumulator[static_cast<std::size_t>(i)] = 0;
  tables.witnesses[1] = a.get_d();
  state.witnessIndex = 0;
  loadWitness(tables, state);
  exponentiate(tables, state);
}

bool allZero(const DecimalLimbs& t) {
  for (double v : t) {
    if (v != 0) return false;
  }
  return true;
}

// x = a^d mod N below 2N in slots 0..candidateTop with nothing above, every limb in range, the
// power chain at a^(2^b), and both work tables left zero.
void expectPower(const mpz_class& n, const mpz_class& a, const LimbTables& tables,
                 const PrimeTestState& state) {
  const mpz_class nMinusOne = n - 1;
  const mp_bitcnt_t s = mpz_scan1(nMinusOne.get_mpz_t(), 0);
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), s);
  mpz_class expected;
  mpz_powm(expected.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());

  const int cT = tables.candidateTop;
  const mpz_class x = test::limbsToMpz(tables.accumulator, cT + 3, tables.limbBase);
  ASSERT_EQ(x % n, expected) << "N=" << n << " a=" << a;
  ASSERT_LT(x, 2 * n) << "N=" << n << " a=" << a;
  for (int i = 0; i <= cT + 3; ++i) {
    const double limb = tables.accumulator[static_cast<std::size_t>(i)];
    ASSERT_TRUE(limb >= 0 && limb < tables.limbBase) << "N=" << n << " a=" << a << " slot " << i;
    if (i > cT) {
      ASSERT_EQ(limb, 0) << "N=" << n << " a=" << a << " slot " << i;
    }
  }
  mpz_class chainExpected;
  const mpz_class chainExponent =
      test::powerOfTwo(static_cast<unsigned long>(state.exponentTopBit));
  mpz_powm(chainExpected.get_mpz_t(), a.get_mpz_t(), chainExponent.get_mpz_t(), n.get_mpz_t());
  ASSERT_EQ(test::limbsToMpz(tables.powerChain, cT + 1, tables.limbBase) % n, chainExpected)
      << "N=" << n << " a=" << a;
  ASSERT_TRUE(allZero(tables.squareBuffer)) << "N=" << n << " a=" << a;
  ASSERT_TRUE(allZero(tables.productBuffer)) << "N=" << n << " a=" << a;
}

TEST(Exponentiate, MatchesGmpForEveryWitnessLength) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(2718);
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  for (int round = 0; round < 20; ++round) {
    const int digits = 13 + static_cast<int>(mpz_class(random.get_z_range(239)).get_si());
    const mpz_class n = test::randomOdd(random, digits);
    test::prepareCandidate(*tables, state, n);
    // Three witness lengths per candidate, every length 1..14 four times over.
    for (int j = 0; j < 3; ++j) {
      const int witnessDigits = 1 + (3 * round + j) % 14;
      mpz_class a = witnessDigits == 1 ? mpz_class(2 + random.get_z_range(8))
                                       : test::randomOdd(random, witnessDigits) - 1;
      if (witnessDigits == 14 && round % 2 == 0) a = mpz_class("99999999999999");
      powerOfWitness(*tables, state, a);
      expectPower(n, a, *tables, state);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Exponentiate, SmallCandidatesAndLargeWitnesses) {
  // 13 and 14 digits: a witness can exceed N, even 2N; the first product with it reduces it.
  gmp_randclass random(gmp_randinit_default);
  random.seed(31);
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  for (int round = 0; round < 200; ++round) {
    const mpz_class n = test::randomOdd(random, 13 + round % 2);
    test::prepareCandidate(*tables, state, n);
    if (state.exponentTopBit == 0) continue;
    const mpz_class a = n + random.get_z_range(mpz_class("99999999999999") - n);
    powerOfWitness(*tables, state, a);
    expectPower(n, a, *tables, state);
    if (HasFatalFailure()) return;
  }
}

TEST(Exponentiate, ExponentsOneAndThree) {
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;

  // d = 1 (N = 2^40 + 1): no turn, x is the witness itself, unreduced, with its own top index.
  const mpz_class fermatLike("1099511627777");
  test::prepareCandidate(*tables, state, fermatLike);
  ASSERT_EQ(state.exponentTopBit, 0);
  for (const char* a : {"2", "1099511627778", "99999999999999"}) {
    powerOfWitness(*tables, state, mpz_class(a));
    EXPECT_EQ(test::limbsToMpz(tables->accumulator, tables->candidateTop, tables->limbBase),
              mpz_class(a))
        << "a=" << a;
    EXPECT_EQ(tables->accumulatorTop, a[1] == '\0' ? 0 : 1) << "a=" << a;
  }

  // d = 3 (N = 3 * 2^41 + 1): one turn that squares and multiplies.
  const mpz_class dThree("6597069766657");
  test::prepareCandidate(*tables, state, dThree);
  ASSERT_EQ(state.exponentTopBit, 1);
  for (const char* a : {"2", "9999999", "10000000", "6597069766658", "99999999999999"}) {
    powerOfWitness(*tables, state, mpz_class(a));
    expectPower(dThree, mpz_class(a), *tables, state);
  }
}

TEST(Exponentiate, OneLimbWitnessOnAManyLimbCandidate) {
  // The first square stays below limbBase^candidateTop, is not reduced, and the power chain's
  // top index then stands at candidateTop + 1 with zeros above the real top.
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, 60);
  n += 7;
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  test::prepareCandidate(*tables, state, n);
  for (int a = 2; a <= 12; ++a) {
    powerOfWitness(*tables, state, mpz_class(a));
    expectPower(n, mpz_class(a), *tables, state);
  }
}

}  // namespace
}  // namespace primi
