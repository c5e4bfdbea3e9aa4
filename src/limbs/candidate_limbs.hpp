// The limb part of the large search's set-up pass.
#pragma once

#include <string_view>

#include "limbs/limb_state.hpp"

namespace primi {

// From the candidate's text: chooses the limb width, clears the limb tables and splits the text
// into the candidate's limbs.
void setUpCandidateLimbs(CandidateLimbs& limbs, LimbBuffers& buffers,
                         std::string_view candidateText);

}  // namespace primi
