// The program's own pseudo-random generator: a 24-bit linear congruential generator, and its
// reseeding from a double.
#pragma once

#include <bit>
#include <cstdint>

namespace primi {

struct RandomGenerator {
  std::uint32_t randomState = 327680;  // 0x050000 at program start; lives for the whole run
};

// Inline: every witness drawing calls both some fifty times, on the search's main thread.

// randomState = (randomState * 0xFD43FD + 0xC39EC3) mod 2^24; returns randomState / 2^24.
inline float nextRandom(RandomGenerator& generator) {
  constexpr std::uint32_t MULTIPLIER = 0xFD43FD;
  constexpr std::uint32_t INCREMENT = 0xC39EC3;
  constexpr std::uint32_t STATE_MASK = 0xFFFFFF;     // the state keeps 24 bits
  constexpr float STATE_SCALE = 1.0f / 16777216.0f;  // 2^-24: state / 2^24 is exact in a float
  // 24-bit operands: the product fits in 48 bits, so 64-bit arithmetic is exact.
  const std::uint64_t next =
      static_cast<std::uint64_t>(generator.randomState) * MULTIPLIER + INCREMENT;
  generator.randomState = static_cast<std::uint32_t>(next) & STATE_MASK;
  return static_cast<float>(generator.randomState) * STATE_SCALE;
}

// The bits 8..23 that reseeding with x sets: the XOR of the two most significant 16-bit words of
// x's IEEE representation.
inline std::uint32_t reseedBits(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto w3 = static_cast<std::uint32_t>(bits >> 48) & 0xFFFF;
  const auto w2 = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
  return (w2 ^ w3) << 8;
}

// Bits 8..23 of randomState become reseedBits(x); bits 0..7 stay, so reseeding with one value
// does not restart the sequence.
inline void reseedRandom(RandomGenerator& generator, double x) {
  generator.randomState = reseedBits(x) | (generator.randomState & 0xFF);
}

}  // namespace primi
