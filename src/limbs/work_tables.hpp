// Clearing the limb tables of the large search.
#pragma once

#include "limbs/limb_state.hpp"

namespace primi {

// Start of every set-up pass: zeroes the candidate and both work tables and sets their top
// indices to 0. The width and the base are left to chooseLimbWidth.
void clearWorkTables(CandidateLimbs& limbs, LimbBuffers& buffers);

}  // namespace primi
