// The limb part of the large search's set-up pass.
#pragma once

#include <string_view>

#include "limbs/limb_state.hpp"

namespace primi {

// From the candidate's text: chooses the limb width, clears the candidate's limbs and splits the
// text into them.
void setUpCandidateLimbs(CandidateLimbs& limbs, std::string_view candidateText);

}  // namespace primi
