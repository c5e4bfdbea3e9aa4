// The program's 24-bit generator and its reseeding from the bits of a double.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>

#include "primetest/random_generator.hpp"

namespace primi {
namespace {

TEST(RandomGenerator, StepsFromTheStartState) {
  RandomGenerator generator;
  ASSERT_EQ(generator.randomState, 327680u);
  const std::uint32_t states[] = {11837123, 8949370, 9722709};
  const float values[] = {0.7055475115776062f, 0.5334240198135376f, 0.5795186161994934f};
  for (int i = 0; i < 3; ++i) {
    const float value = nextRandom(generator);
    EXPECT_EQ(generator.randomState, states[i]) << "call " << i + 1;
    EXPECT_EQ(value, values[i]) << "call " << i + 1;
    // The value is the state over 2^24, exactly.
    EXPECT_EQ(static_cast<double>(value), static_cast<double>(states[i]) / 16777216.0);
  }
}

TEST(RandomGenerator, ValuesStayBelowOne) {
  // The state whose successor is 2^24 - 1, found with the multiplier's inverse modulo 2^24.
  std::uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2 - 0xFD43FDu * inverse;  // Newton: doubles the bits
  RandomGenerator generator;
  generator.randomState = ((0xFFFFFFu - 0xC39EC3u) * inverse) & 0xFFFFFF;
  const float largest = nextRandom(generator);
  EXPECT_EQ(generator.randomState, 0xFFFFFFu);
  EXPECT_EQ(static_cast<double>(largest), 1.0 - 1.0 / 16777216.0);

  // Every value of a long run lies in [0, 1) and the state keeps 24 bits.
  for (int i = 0; i < 100000; ++i) {
    const float v = nextRandom(generator);
    ASSERT_TRUE(v >= 0.0f && v < 1.0f) << "step " << i;
    ASSERT_LE(generator.randomState, 0xFFFFFFu);
  }
}

TEST(RandomGenerator, ReseedTakesTheTwoHighWordsAndKeepsTheLowByte) {
  RandomGenerator generator;
  reseedRandom(generator, 0.5);  // 0x3FE0000000000000: w3 = 0x3FE0, w2 = 0
  EXPECT_EQ(generator.randomState, 4186112u);

  // A seed with both words set: bits 8..23 are w2 XOR w3, bits 0..7 as they were.
  const double seed = 43203.30078125;  // a clock reading of 12:00:03.30
  const auto bits = std::bit_cast<std::uint64_t>(seed);
  const std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
  generator.randomState = 0xABCDEF;
  reseedRandom(generator, seed);
  EXPECT_EQ(generator.randomState, (mixed << 8) | 0xEFu) << "seed " << seed;
}

TEST(RandomGenerator, LowByteCyclesThroughAll256Values) {
  // Reseeding with one value leaves only bits 0..7 to tell attempts apart; each step moves them
  // to (b * 253 + 195) mod 256, a single cycle, so 256 steps pass before a state repeats.
  RandomGenerator generator;
  reseedRandom(generator, 12345.67);
  std::set<std::uint32_t> lowBytes;
  std::set<float> draws;
  for (int step = 0; step < 256; ++step) {
    const std::uint32_t before = generator.randomState & 0xFF;
    reseedRandom(generator, 12345.67);
    draws.insert(nextRandom(generator));
    const std::uint32_t after = generator.randomState & 0xFF;
    EXPECT_EQ(after, (before * 253 + 195) % 256) << "step " << step;
    EXPECT_NE(after, before) << "step " << step;
    lowBytes.insert(after);
  }
  EXPECT_EQ(lowBytes.size(), 256u);
  // Reseeded with the same value every time, the 256 draws are still all different.
  EXPECT_EQ(draws.size(), 256u);
}

}  // namespace
}  // namespace primi
