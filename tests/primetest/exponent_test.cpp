// The split N - 1 = 2^s * d and the listing of d's bits, checked against GMP.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "prime_test_helpers.hpp"

namespace primi {
namespace {

// s, d, d's top limb and every bit of d as GMP sees them.
void expectSplitOf(const mpz_class& n, const LimbTables& tables, const PrimeTestState& state) {
  const mpz_class nMinusOne = n - 1;
  const mp_bitcnt_t s = mpz_scan1(nMinusOne.get_mpz_t(), 0);
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), s);
  ASSERT_EQ(state.twoExponent, static_cast<double>(s)) << "N=" << n;
  ASSERT_EQ(test::limbsToMpz(tables.oddPart, tables.oddPartTop, tables.limbBase), d) << "N=" << n;
  // oddPartTop is d's real top limb: lowered with every halving that empties it.
  if (tables.oddPartTop > 0) {
    ASSERT_NE(tables.oddPart[static_cast<std::size_t>(tables.oddPartTop)], 0) << "N=" << n;
  }
  const int topBit = static_cast<int>(mpz_sizeinbase(d.get_mpz_t(), 2)) - 1;
  ASSERT_EQ(state.exponentTopBit, topBit) << "N=" << n;
  for (int j = 0; j <= topBit; ++j) {
    ASSERT_EQ(tables.exponentBits[static_cast<std::size_t>(j)],
              mpz_tstbit(d.get_mpz_t(), static_cast<mp_bitcnt_t>(j)))
        << "N=" << n << " bit " << j;
  }
}

TEST(Exponent, SplitsKnownCandidates) {
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;

  // N = 3 mod 4: one halving.
  test::prepareCandidate(*tables, state, mpz_class("1000000000039"));
  EXPECT_EQ(state.twoExponent, 1);
  expectSplitOf(mpz_class("1000000000039"), *tables, state);

  // N - 1 = 2^40: forty halvings down to d = 1 in limb 0, no bits above bit 0.
  test::prepareCandidate(*tables, state, mpz_class("1099511627777"));
  EXPECT_EQ(state.twoExponent, 40);
  EXPECT_EQ(tables->oddPartTop, 0);
  EXPECT_EQ(tables->oddPart[0], 1);
  EXPECT_EQ(state.oddPartEstimate, 1);
  EXPECT_EQ(state.exponentTopBit, 0);
  EXPECT_EQ(tables->exponentBits[0], 1);

  // N = 2^41 - 1, d = 2^40 - 1: the estimate says bit 40, the listing finds it 0, and the
  // correction lowers the top bit to 39.
  const mpz_class mersenne = test::powerOfTwo(41) - 1;
  test::prepareCandidate(*tables, state, mersenne);
  EXPECT_EQ(std::floor(std::log(state.oddPartEstimate) / std::log(2.0)), 40);
  EXPECT_EQ(tables->exponentBits[40], 0);
  EXPECT_EQ(state.exponentTopBit, 39);
  expectSplitOf(mersenne, *tables, state);

  // d = 3: N = 3 * 2^41 + 1.
  test::prepareCandidate(*tables, state, mpz_class("6597069766657"));
  EXPECT_EQ(state.twoExponent, 41);
  EXPECT_EQ(state.exponentTopBit, 1);
  expectSplitOf(mpz_class("6597069766657"), *tables, state);
}

TEST(Exponent, LongCandidatesListBitsBeyondSlot600) {
  // 181 nines: d's top bit is bit 600, the last of 601 slots. Longer candidates need more: up to
  // bit 829 for the 251 digits that a step past 10^250 reaches.
  mpz_class tenTo181;
  mpz_ui_pow_ui(tenTo181.get_mpz_t(), 10, 181);
  mpz_class tenTo250;
  mpz_ui_pow_ui(tenTo250.get_mpz_t(), 10, 250);
  struct Case {
    mpz_class n;
    int topBit;
  };
  const Case cases[] = {{tenTo181 - 1, 600},
                        {tenTo250 - 1, 829},  // 250 nines
                        {tenTo250 - 3, 828},  // N - 1 = 4 mod 8: d = (N - 1) / 4
                        {tenTo250 + 3, 829},
                        {tenTo250 + 7, 829}};
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  for (const Case& c : cases) {
    test::prepareCandidate(*tables, state, c.n);
    expectSplitOf(c.n, *tables, state);
    EXPECT_EQ(state.exponentTopBit, c.topBit) << "N=" << c.n;
  }
}

TEST(Exponent, CandidatesNextToPowersOfTwo) {
  // Where the floating-point estimates are closest to their limits: N - 1 a power of two (the
  // halving loop needs every pass up to its bound) and d just below or just above one.
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  for (unsigned long m = 40; m <= 829; ++m) {
    const mpz_class p = test::powerOfTwo(m);
    const mpz_class candidates[] = {p + 1, 2 * p - 1, 2 * p + 3, 4 * p + 5, 2 * p + 2 * p - 1};
    for (const mpz_class& n : candidates) {
      const std::size_t digits = n.get_str().size();
      if (digits < 13 || digits > 251) continue;
      test::prepareCandidate(*tables, state, n);
      expectSplitOf(n, *tables, state);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Exponent, RandomCandidatesAgreeWithGmp) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(4242);
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  mpz_class tenTo250;
  mpz_ui_pow_ui(tenTo250.get_mpz_t(), 10, 250);
  for (int digits = 13; digits <= 251; ++digits) {
    for (int k = 0; k < 3; ++k) {
      // 251 digits only just above 10^250, where stepping from 250 digits leads.
      mpz_class n = digits <= 250 ? test::randomOdd(random, digits)
                                  : tenTo250 + 2 * random.get_z_bits(40) + 1;
      // Every third one with many factors 2 in N - 1.
      if (k == 2) n = ((n >> 30) << 30) + 1;
      if (n.get_str().size() != static_cast<std::size_t>(digits)) continue;
      test::prepareCandidate(*tables, state, n);
      expectSplitOf(n, *tables, state);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace primi
