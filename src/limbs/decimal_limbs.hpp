// DecimalLimbs: a non-negative integer in base 10^limbWidth, one limb per double slot.
#pragma once

#include <array>

#include "limits.hpp"

namespace primi {

// Slot 0 is the least significant limb. Each slot holds an integer; every value the limb
// arithmetic forms stays below 2^53, so doubles hold it exactly. The index of the most
// significant limb is kept beside the table by its owner.
using DecimalLimbs = std::array<double, LIMB_SLOTS>;

}  // namespace primi
