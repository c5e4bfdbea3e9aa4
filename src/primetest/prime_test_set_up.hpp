// The probable-prime test's part of the large search's set-up pass.
#pragma once

#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi {

// Zeroes the limb tables of the test and the bits 0..500 of d and sets their top indices to 0;
// the witnesses, which the draw rewrites, and twoExponent are left alone.
void clearTestTables(PrimeTestState& test);

// For the candidate in limbs: clears the test's tables, draws 25 witnesses seeded by the clock
// reading, prepares the exponent (N - 1 = 2^s * d and the bits of d) and the constants of the
// Montgomery products.
// The part of the set-up that follows the draw: the exponent and the Montgomery constants. A
// worker that was handed the witnesses drawn elsewhere runs this after clearTestTables.
void prepareTrials(PrimeTestState& test, const CandidateLimbs& limbs);

void setUpPrimeTest(PrimeTestState& test, RandomGenerator& generator, const CandidateLimbs& limbs,
                    float clockReading);

}  // namespace primi
