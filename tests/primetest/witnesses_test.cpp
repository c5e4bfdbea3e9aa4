// Drawing the 25 witnesses from a clock reading, and loading one into the limb tables.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "limits.hpp"
#include "prime_test_helpers.hpp"
#include "primetest/witnesses.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

double powerOfTen(int e) {
  double v = 1;
  for (int i = 0; i < e; ++i) v *= 10;
  return v;
}

TEST(Witnesses, DrawFromTheStartStateMatchesAnIndependentModel) {
  // Computed apart (in Python) from the generator's definition: from the start state and the
  // reading 43203.30078125 (12:00:03.30) the pass makes 29 attempts, 4 of them rejected.
  const double expected[] = {
      3456188440322, 789287805,   156759142875, 2448391914367, 66310894489,  8019874,
      86466825008,   460732,      57421,        814687,        53652149438,  662700355,
      174720883369,  99125570058, 60001,        8277952,       877776443958, 3595,
      2571302056,    58,          73808079957,  32144540,      320,          8,
      297631025};
  const double expectedDigits[] = {13, 9, 12, 13, 11, 7,  11, 6,  5, 6, 11, 9, 13,
                                   11, 5, 7,  12, 4,  10, 2,  11, 8, 3, 1,  10};
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  RandomGenerator generator;
  drawWitnesses(witnesses, witnessDigits, generator, 43203.30078125f);
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    EXPECT_EQ(witnesses[i], expected[i - 1]) << "witness " << i;
    EXPECT_EQ(witnessDigits[i], expectedDigits[i - 1]) << "witness " << i;
  }
  EXPECT_EQ(generator.randomState, 499342u);
}

TEST(Witnesses, DrawIsReproducibleAndKeepsItsRanges) {
  PrimeTestState first;
  PrimeTestState second;
  std::set<double> seen;
  for (float reading : {0.0f, 0.01f, 3600.5f, 43203.30078125f, 86399.99f}) {
    RandomGenerator a;
    RandomGenerator b;
    a.randomState = b.randomState = 0x3A5C17;
    drawWitnesses(first.witnesses, first.witnessDigits, a, reading);
    drawWitnesses(second.witnesses, second.witnessDigits, b, reading);
    EXPECT_EQ(a.randomState, b.randomState) << "reading " << reading;
    for (int i = 1; i <= WITNESS_COUNT; ++i) {
      const double w = first.witnesses[i];
      const double digits = first.witnessDigits[i];
      EXPECT_EQ(w, second.witnesses[i]) << "reading " << reading << " witness " << i;
      EXPECT_EQ(digits, second.witnessDigits[i]) << "reading " << reading;
      EXPECT_TRUE(digits >= 1 && digits <= 14) << "reading " << reading << " witness " << i;
      EXPECT_TRUE(w >= 2 && w < powerOfTen(static_cast<int>(digits)))
          << "reading " << reading << " witness " << i << " = " << w << " digits " << digits;
      seen.insert(w);
    }
    // Slots 0 and 26.. are not drawn into.
    EXPECT_EQ(first.witnesses[0], 0);
    EXPECT_EQ(first.witnesses[WITNESS_COUNT + 1], 0);
  }
  // Different readings give different witnesses (125 draws, nearly all distinct).
  EXPECT_GT(seen.size(), 100u);
}

TEST(Witnesses, ConsecutivePassesWithOneReadingDrawAfresh) {
  // The generator state carries over, so the same clock reading gives a new set of witnesses.
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  RandomGenerator generator;
  drawWitnesses(witnesses, witnessDigits, generator, 100.25f);
  const WitnessSlots firstSet = witnesses;
  drawWitnesses(witnesses, witnessDigits, generator, 100.25f);
  int same = 0;
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    if (witnesses[i] == firstSet[i]) ++same;
  }
  EXPECT_LT(same, 5);
}

TEST(Witnesses, SkippingADrawLeavesTheGeneratorAsTheDrawDoes) {
  // Every start state, over readings whose reseed bits differ (the table is made afresh) and a
  // run of candidates that come back to one reading (the table answers from what it holds).
  SkippedDraws skips;
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  const float readings[] = {0.0f, 0.01f, 3600.5f, 43203.30078125f, 43203.31f, 86399.99f};
  for (const float reading : readings) {
    for (std::uint32_t state = 0; state < 0x1000000; state += 0x10001) {
      RandomGenerator drawn;
      RandomGenerator skipped;
      drawn.randomState = skipped.randomState = state;
      for (int candidate = 0; candidate < 3; ++candidate) {
        drawWitnesses(witnesses, witnessDigits, drawn, reading);
        skipWitnesses(skips, skipped, reading);
        ASSERT_EQ(skipped.randomState, drawn.randomState)
            << "reading " << reading << " start " << state << " candidate " << candidate;
      }
    }
  }
  // Alternating between two readings with other reseed bits makes the table over each time.
  ASSERT_NE(reseedBits(100.25), reseedBits(43203.30078125));
  RandomGenerator drawn;
  RandomGenerator skipped;
  for (int candidate = 0; candidate < 600; ++candidate) {
    const float reading = candidate % 2 == 0 ? 100.25f : 43203.30078125f;
    drawWitnesses(witnesses, witnessDigits, drawn, reading);
    skipWitnesses(skips, skipped, reading);
    ASSERT_EQ(skipped.randomState, drawn.randomState) << "candidate " << candidate;
  }
}

TEST(Witnesses, LoadWritesTheUnreducedWitnessWithItsTopIndex) {
  struct Case {
    const char* candidateText;  // chooses the limb width
    double witness;
    int width;
    int top;
  };
  const Case cases[] = {
      {"1000000000039", 9999999, 7, 0},           // as many digits as a limb
      {"1000000000039", 10000000, 7, 1},          // one more digit needs a second limb
      {"1000000000039", 99999999999999, 7, 1},    // 14 digits, above the 13-digit candidate
      {"100000000000007", 99999999999999, 5, 2},  // 14 digits in 5-digit limbs: three limbs
      {"100000000000007", 12345, 5, 0},          {"100000000000007", 2, 5, 0},
      {"1000000000000037", 1000000, 6, 1},
  };
  auto s = std::make_unique<test::CandidateState>();
  for (const Case& c : cases) {
    test::prepareCandidate(*s, mpz_class(c.candidateText));
    const CandidateLimbs& limbs = s->limbs;
    PrimeTestState& state = s->test;
    ASSERT_EQ(limbs.limbWidth, c.width) << c.candidateText;
    loadWitness(state.accumulator, state.powerChain, c.witness, limbs.limbWidth, limbs.limbBase);
    ASSERT_EQ(state.accumulator.top, c.top) << "witness " << c.witness;
    ASSERT_EQ(state.powerChain.top, c.top) << "witness " << c.witness;
    const mpz_class expected(std::to_string(static_cast<long long>(c.witness)));
    EXPECT_EQ(test::limbsToMpz(state.accumulator, limbs.limbBase), expected)
        << "witness " << c.witness << " limbs " << test::limbsText(state.accumulator, c.top);
    EXPECT_EQ(test::limbsToMpz(state.powerChain, limbs.limbBase), expected)
        << "witness " << c.witness;
    for (int i = 0; i <= c.top; ++i) EXPECT_LT(state.accumulator[i], limbs.limbBase);
    // A one-limb witness loaded next writes its slot 0 and its top index.
    loadWitness(state.accumulator, state.powerChain, 7, limbs.limbWidth, limbs.limbBase);
    EXPECT_EQ(state.accumulator.top, 0);
    EXPECT_EQ(state.accumulator[0], 7);
    EXPECT_EQ(state.powerChain.top, 0);
    EXPECT_EQ(state.powerChain[0], 7);
  }
}

}  // namespace
}  // namespace primi
