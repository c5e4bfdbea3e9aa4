// witness^d modulo the candidate by right-to-left square and multiply.
#pragma once

#include "limbs/limb_tables.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

// Leaves accumulator congruent to a^d mod N, below 2N when d > 1.
void exponentiate(LimbTables& tables, const PrimeTestState& state);

}  // namespace primi
