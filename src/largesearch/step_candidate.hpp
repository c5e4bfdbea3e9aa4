// Stepping the candidate to the next one that is odd and not a multiple of 5.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_state.hpp"

namespace primi {

// Raises limb 0 by 2, and by 2 more when it then ends in 5, and returns the raise (2 or 4); the
// carry is left to rebuildCandidateText.
int stepCandidate(DecimalLimbs& candidate, double limbBase);

// After a carry into a new digit (candidate carried, its digit count above limbs.digitCount): the
// limb width for the new digit count, and the candidate's limbs regrouped into it digit by digit,
// as setUpCandidateLimbs would make them from its text.
void regroupCandidateLimbs(CandidateLimbs& limbs);

}  // namespace primi
