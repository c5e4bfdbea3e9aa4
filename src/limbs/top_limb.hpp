// The index of a limb number's most significant non-zero limb.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// Index of the most significant limb above 0 among slots highIndex..0, or previousTop when
// they are all 0.
int findTopLimb(const DecimalLimbs& value, int highIndex, int previousTop);

}  // namespace primi
