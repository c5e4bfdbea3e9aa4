// Split of N - 1 into 2^s * d and the listing of d's bits.
#pragma once

#include "limbs/limb_tables.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

// Writes oddPart (d), oddPartTop, twoExponent, oddPartWork, exponentBits, exponentTopBit.
void prepareExponent(LimbTables& tables, PrimeTestState& state);

}  // namespace primi
