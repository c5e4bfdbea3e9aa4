// The set-up pass of the large search: the whole test state of a candidate from its text.
#pragma once

#include <string_view>

#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi {

// Limb width, cleared tables, the candidate's limbs, 25 witnesses seeded by the clock reading,
// and N - 1 = 2^s * d with the bits of d: every value that the verdict reads, derived afresh
// from the text.
void setUpCandidate(CandidateLimbs& limbs, PrimeTestState& test, RandomGenerator& generator,
                    std::string_view candidateText, float clockReading);

}  // namespace primi
