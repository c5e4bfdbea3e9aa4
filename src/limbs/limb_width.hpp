// Choice of the limb width for a candidate text.
#pragma once

#include <string_view>

#include "limbs/limb_state.hpp"

namespace primi {

// Sets digitCount, limbWidth (5, 6 or 7) and limbBase: the width that fills the top limb most;
// on a tie 7 beats 5 and 6, and 6 beats 5. Nothing else of limbs is touched.
void chooseLimbWidth(CandidateLimbs& limbs, std::string_view candidateText);
// The same for a candidate of digitCount digits.
void chooseLimbWidth(CandidateLimbs& limbs, int digitCount);

}  // namespace primi
