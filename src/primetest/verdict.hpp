// The strong-probable-prime verdict over the 25 witnesses.
#pragma once

#include "limbs/limb_tables.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

enum class CandidateVerdict { ProbablePrime, Composite };

// Subtracts N once when the accumulator is greater, then finds its top index.
void normaliseAccumulator(LimbTables& tables);

// Tries witnesses 1..25 in order; the first that fails makes the candidate composite.
CandidateVerdict testCandidate(LimbTables& tables, PrimeTestState& state);

}  // namespace primi
