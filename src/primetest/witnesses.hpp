// Drawing the 25 witnesses of a candidate and loading one into the accumulator and power chain.
#pragma once

#include <array>
#include <cstdint>

#include "limbs/decimal_limbs.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi {

// Writes witnesses 1..25 and witnessDigits 1..25, seeded by the clock reading.
void drawWitnesses(WitnessSlots& witnesses, WitnessSlots& witnessDigits, RandomGenerator& generator,
                   float clockReading);

// A draw reseeds before every attempt, keeping only the low 8 bits of the state: so the state it
// leaves depends only on those 8 bits and on the reseed bits of the clock reading, which change
// at most once a hundredth of a second (the reading's step), and some thousand candidates come
// in that time. The states left, by the 8 bits a draw starts from, for one reading's bits.
struct SkippedDraws {
  std::uint32_t seedBits = UINT32_MAX;  // the reseed bits the table is for; none yet
  std::array<std::uint32_t, 256> stateAfter{};
  std::array<bool, 256> known{};
  WitnessSlots witnesses;  // scratch for the draws that fill the table
  WitnessSlots witnessDigits;
};

// The generator as drawWitnesses leaves it, for a candidate whose witnesses nobody reads (one
// that a small factor settles): a table look-up once the same start has been drawn for the
// same reseed bits.
void skipWitnesses(SkippedDraws& skips, RandomGenerator& generator, float clockReading);

// Writes the witness, unreduced, into accumulator and powerChain, both with the witness's top
// index; only the witness's own slots are written.
void loadWitness(DecimalLimbs& accumulator, DecimalLimbs& powerChain, double witness, int limbWidth,
                 double limbBase);

}  // namespace primi
