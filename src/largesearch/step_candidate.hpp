// Stepping the candidate to the next one that is odd and not a multiple of 5.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// Raises limb 0 by 2, and by 2 more when it then ends in 5; the carry is left to
// rebuildCandidateText.
void stepCandidate(DecimalLimbs& candidate, double limbBase);

}  // namespace primi
