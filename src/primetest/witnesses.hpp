// Drawing the 25 witnesses of a candidate and loading one into the accumulator and power chain.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi {

// Writes witnesses 1..25 and witnessDigits 1..25, seeded by the clock reading.
void drawWitnesses(WitnessSlots& witnesses, WitnessSlots& witnessDigits, RandomGenerator& generator,
                   float clockReading);

// Writes the witness, unreduced, into accumulator and powerChain, both with the witness's top
// index; only the witness's own slots are written.
void loadWitness(DecimalLimbs& accumulator, DecimalLimbs& powerChain, double witness, int limbWidth,
                 double limbBase);

}  // namespace primi
