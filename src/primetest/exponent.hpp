// Split of N - 1 into 2^s * d and the listing of d's bits.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

// Writes N - 1 halved to its odd part d into oddPart, with d's real top limb as its top, and
// returns s, the number of halvings. The candidate is odd and has at least two limbs.
int splitOffTwos(DecimalLimbs& oddPart, const DecimalLimbs& candidate, double limbBase);

// The index of d's top bit as estimated from its two top limbs: the true index or one above.
int estimateTopBit(const DecimalLimbs& oddPart, int limbWidth, double limbBase);

// Lists the bits of d, lowest first, into exponentBits, up to the estimated top bit, and sets
// exponentBits.top to the index of d's top bit. oddPart is not changed.
void listExponentBits(ExponentBits& exponentBits, const DecimalLimbs& oddPart, int limbWidth,
                      double limbBase);

// The exponent step of the set-up pass: oddPart, twoExponent and exponentBits of test from
// the candidate.
void prepareExponent(PrimeTestState& test, const CandidateLimbs& limbs);

}  // namespace primi
