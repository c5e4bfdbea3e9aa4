// The probable-prime test as it was before the Montgomery kernels, kept as the reference for
// them: the right-to-left binary exponentiation with the schoolbook product and the estimated
// long division after every square and product, and the witness loop on top of it. The
// program's test must give the same residue x and the same verdict for every witness.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/verdict.hpp"

namespace primi::test {

// The reference's work tables: a square and a product before their reduction; all zero between
// products, since each product is moved out slot by slot and the move zeroes what it takes.
struct LimbBuffers {
  DecimalLimbs squareBuffer;
  DecimalLimbs productBuffer;
};

// With the witness a loaded into accumulator and powerChain: leaves accumulator congruent to
// a^d mod N, below 2N when d > 1, and powerChain at a^(2^b) for d's top bit b. The work tables
// are used and left all zero.
void referenceExponentiate(DecimalLimbs& accumulator, DecimalLimbs& powerChain,
                           LimbBuffers& buffers, const ExponentBits& exponentBits,
                           const DecimalLimbs& candidate, double limbBase);

// One trial by the reference: loads witness witnessIndex + 1, exponentiates, normalises; leaves
// x in the accumulator and returns whether the witness passes.
bool referenceWitnessPasses(PrimeTestState& test, LimbBuffers& buffers,
                            const CandidateLimbs& limbs);

// Tries witnesses 1..25 of test in order with the reference trials.
CandidateVerdict referenceTestCandidate(PrimeTestState& test, LimbBuffers& buffers,
                                        const CandidateLimbs& limbs);

}  // namespace primi::test
