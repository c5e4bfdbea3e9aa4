// Drawing the 25 witnesses from a clock reading, and loading one into the limb tables.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "limits.hpp"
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
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  RandomGenerator generator;
  drawWitnesses(*tables, state, generator, 43203.30078125f);
  EXPECT_EQ(state.witnessSeed, 43203.30078125);
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    EXPECT_EQ(tables->witnesses[slot], expected[i - 1]) << "witness " << i;
    EXPECT_EQ(tables->witnessDigits[slot], expectedDigits[i - 1]) << "witness " << i;
  }
  EXPECT_EQ(generator.randomState, 499342u);
}

TEST(Witnesses, DrawIsReproducibleAndKeepsItsRanges) {
  auto first = std::make_unique<LimbTables>();
  auto second = std::make_unique<LimbTables>();
  PrimeTestState state;
  std::set<double> seen;
  for (float reading : {0.0f, 0.01f, 3600.5f, 43203.30078125f, 86399.99f}) {
    RandomGenerator a;
    RandomGenerator b;
    a.randomState = b.randomState = 0x3A5C17;
    drawWitnesses(*first, state, a, reading);
    drawWitnesses(*second, state, b, reading);
    EXPECT_EQ(a.randomState, b.randomState) << "reading " << reading;
    for (int i = 1; i <= WITNESS_COUNT; ++i) {
      const auto slot = static_cast<std::size_t>(i);
      const double w = first->witnesses[slot];
      const double digits = first->witnessDigits[slot];
      EXPECT_EQ(w, second->witnesses[slot]) << "reading " << reading << " witness " << i;
      EXPECT_EQ(digits, second->witnessDigits[slot]) << "reading " << reading;
      EXPECT_TRUE(digits >= 1 && digits <= 14) << "reading " << reading << " witness " << i;
      EXPECT_TRUE(w >= 2 && w < powerOfTen(static_cast<int>(digits)))
          << "reading " << reading << " witness " << i << " = " << w << " digits " << digits;
      seen.insert(w);
    }
    // Slots 0 and 26.. are not drawn into.
    EXPECT_EQ(first->witnesses[0], 0);
    EXPECT_EQ(first->witnesses[WITNESS_COUNT + 1], 0);
  }
  // Different readings give different witnesses (125 draws, nearly all distinct).
  EXPECT_GT(seen.size(), 100u);
}

TEST(Witnesses, ConsecutivePassesWithOneReadingDrawAfresh) {
  // The generator state carries over, so the same clock reading gives a new set of witnesses.
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  RandomGenerator generator;
  drawWitnesses(*tables, state, generator, 100.25f);
  const auto firstSet = tables->witnesses;
  drawWitnesses(*tables, state, generator, 100.25f);
  int same = 0;
  for (int i = 1; i <= WITNESS_COUNT; ++i) {
    if (tables->witnesses[static_cast<std::size_t>(i)] == firstSet[static_cast<std::size_t>(i)]) {
      ++same;
    }
  }
  EXPECT_LT(same, 5);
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
  auto tables = std::make_unique<LimbTables>();
  PrimeTestState state;
  for (const Case& c : cases) {
    test::setUpCandidate(*tables, c.candidateText);
    ASSERT_EQ(tables->limbWidth, c.width) << c.candidateText;
    tables->witnesses[1] = c.witness;
    tables->witnesses[2] = 7;
    state.witnessIndex = 0;
    loadWitness(*tables, state);
    EXPECT_EQ(state.witnessIndex, 1);
    ASSERT_EQ(tables->accumulatorTop, c.top) << "witness " << c.witness;
    ASSERT_EQ(tables->powerChainTop, c.top) << "witness " << c.witness;
    const mpz_class expected(std::to_string(static_cast<long long>(c.witness)));
    EXPECT_EQ(test::limbsToMpz(tables->accumulator, c.top, tables->limbBase), expected)
        << "witness " << c.witness << " limbs " << test::limbsText(tables->accumulator, c.top);
    EXPECT_EQ(test::limbsToMpz(tables->powerChain, c.top, tables->limbBase), expected)
        << "witness " << c.witness;
    for (int i = 0; i <= c.top; ++i) {
      EXPECT_LT(tables->accumulator[static_cast<std::size_t>(i)], tables->limbBase);
    }
    // The next load takes the next slot.
    loadWitness(*tables, state);
    EXPECT_EQ(state.witnessIndex, 2);
    EXPECT_EQ(tables->accumulatorTop, 0);
    EXPECT_EQ(tables->accumulator[0], 7);
  }
}

}  // namespace
}  // namespace primi
