// The split N - 1 = 2^s * d and the listing of d's bits, checked against GMP.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "prime_test_helpers.hpp"
#include "primetest/exponent.hpp"

namespace primi {
namespace {

// s, d, d's top limb and every bit of d as GMP sees them.
void expectSplitOf(const mpz_class& n, const test::CandidateState& s) {
  const PrimeTestState& state = s.test;
  const mpz_class nMinusOne = n - 1;
  const mp_bitcnt_t twos = mpz_scan1(nMinusOne.get_mpz_t(), 0);
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), twos);
  ASSERT_EQ(state.twoExponent, static_cast<int>(twos)) << "N=" << n;
  ASSERT_EQ(test::limbsToMpz(state.oddPart, s.limbs.limbBase), d) << "N=" << n;
  // oddPart's top is d's real top limb: lowered with every halving that empties it.
  if (state.oddPart.top > 0) {
    ASSERT_NE(state.oddPart[state.oddPart.top], 0) << "N=" << n;
  }
  const int topBit = static_cast<int>(mpz_sizeinbase(d.get_mpz_t(), 2)) - 1;
  ASSERT_EQ(state.exponentBits.top, topBit) << "N=" << n;
  for (int j = 0; j <= topBit; ++j) {
    ASSERT_EQ(state.exponentBits[j], mpz_tstbit(d.get_mpz_t(), static_cast<mp_bitcnt_t>(j)))
        << "N=" << n << " bit " << j;
  }
}

TEST(Exponent, SplitsKnownCandidates) {
  auto s = std::make_unique<test::CandidateState>();
  const PrimeTestState& state = s->test;
  const auto estimate = [&] {
    return estimateTopBit(state.oddPart, s->limbs.limbWidth, s->limbs.limbBase);
  };

  // N = 3 mod 4: one halving.
  test::prepareCandidate(*s, mpz_class("1000000000039"));
  EXPECT_EQ(state.twoExponent, 1);
  expectSplitOf(mpz_class("1000000000039"), *s);

  // N - 1 = 2^40: forty halvings down to d = 1 in limb 0, no bits above bit 0.
  test::prepareCandidate(*s, mpz_class("1099511627777"));
  EXPECT_EQ(state.twoExponent, 40);
  EXPECT_EQ(state.oddPart.top, 0);
  EXPECT_EQ(state.oddPart[0], 1);
  EXPECT_EQ(estimate(), 0);
  EXPECT_EQ(state.exponentBits.top, 0);
  EXPECT_EQ(state.exponentBits[0], 1);

  // N = 2^41 - 1, d = 2^40 - 1: the estimate says bit 40, the listing finds it 0, and the
  // correction lowers the top bit to 39.
  const mpz_class mersenne = test::powerOfTwo(41) - 1;
  test::prepareCandidate(*s, mersenne);
  EXPECT_EQ(estimate(), 40);
  EXPECT_EQ(state.exponentBits[40], 0);
  EXPECT_EQ(state.exponentBits.top, 39);
  expectSplitOf(mersenne, *s);

  // d = 3: N = 3 * 2^41 + 1.
  test::prepareCandidate(*s, mpz_class("6597069766657"));
  EXPECT_EQ(state.twoExponent, 41);
  EXPECT_EQ(state.exponentBits.top, 1);
  expectSplitOf(mpz_class("6597069766657"), *s);
}

TEST(Exponent, SplitAndListingOnTheirOwn) {
  // The two steps of the preparation called apart on one candidate: s and d from the split,
  // then d's bits from the listing, which leaves d as it was.
  auto s = std::make_unique<test::CandidateState>();
  const mpz_class n("6597069766657");  // 3 * 2^41 + 1
  test::prepareCandidate(*s, n);
  DecimalLimbs oddPart;
  EXPECT_EQ(splitOffTwos(oddPart, s->limbs.candidate, s->limbs.limbBase), 41);
  EXPECT_EQ(test::limbsToMpz(oddPart, s->limbs.limbBase), 3);
  EXPECT_EQ(oddPart.top, 0);
  const DecimalLimbs before = oddPart;
  ExponentBits bits;
  listExponentBits(bits, oddPart, s->limbs.limbWidth, s->limbs.limbBase);
  EXPECT_EQ(oddPart, before);
  EXPECT_EQ(bits.top, 1);
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(bits, s->test.exponentBits);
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
  auto s = std::make_unique<test::CandidateState>();
  for (const Case& c : cases) {
    test::prepareCandidate(*s, c.n);
    expectSplitOf(c.n, *s);
    EXPECT_EQ(s->test.exponentBits.top, c.topBit) << "N=" << c.n;
  }
}

TEST(Exponent, CandidatesNextToPowersOfTwo) {
  // Where the floating-point estimates are closest to their limits: N - 1 a power of two (the
  // halving loop needs every pass up to its bound) and d just below or just above one.
  auto s = std::make_unique<test::CandidateState>();
  for (unsigned long m = 40; m <= 829; ++m) {
    const mpz_class p = test::powerOfTwo(m);
    const mpz_class candidates[] = {p + 1, 2 * p - 1, 2 * p + 3, 4 * p + 5, 2 * p + 2 * p - 1};
    for (const mpz_class& n : candidates) {
      const std::size_t digits = n.get_str().size();
      if (digits < 13 || digits > 251) continue;
      test::prepareCandidate(*s, n);
      expectSplitOf(n, *s);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Exponent, RandomCandidatesAgreeWithGmp) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(4242);
  auto s = std::make_unique<test::CandidateState>();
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
      test::prepareCandidate(*s, n);
      expectSplitOf(n, *s);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace primi
