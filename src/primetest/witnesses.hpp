// Drawing the 25 witnesses of a candidate and loading one into the accumulator and power chain.
#pragma once

#include "limbs/limb_tables.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi {

// Writes witnessSeed = clockReading, witnesses 1..25 and witnessDigits 1..25.
void drawWitnesses(LimbTables& tables, PrimeTestState& state, RandomGenerator& generator,
                   float clockReading);

// Advances witnessIndex and writes the witness, unreduced, into accumulator and powerChain
// with their top indices.
void loadWitness(LimbTables& tables, PrimeTestState& state);

}  // namespace primi
