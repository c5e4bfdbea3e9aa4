// witness^d modulo the candidate by right-to-left square and multiply.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

// With the witness a loaded into accumulator and powerChain: leaves accumulator congruent to
// a^d mod N, below 2N when d > 1, and powerChain at a^(2^b) for d's top bit b. The work tables
// are used and left all zero.
void exponentiate(DecimalLimbs& accumulator, DecimalLimbs& powerChain, LimbBuffers& buffers,
                  const ExponentBits& exponentBits, const DecimalLimbs& candidate, double limbBase);

}  // namespace primi
