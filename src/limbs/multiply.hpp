// Schoolbook product of limb numbers, moving results out of the work tables, top-limb search.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// Adds row x col into work, which must be all zero: slots 0..row.top+col.top+1, each limb in
// 0..limbBase-1, and work.top = row.top + col.top + 1. Every limb product is formed. work must
// not alias an operand.
void multiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, const DecimalLimbs& col,
                   double limbBase);

// For every slot from highIndex down to 0: destination = work, work = 0. destination.top
// becomes highIndex and work, all zero now, has top 0.
void moveLimbs(DecimalLimbs& destination, DecimalLimbs& work, int highIndex);

// Index of the most significant limb above 0 among slots highIndex..0, or previousTop when
// they are all 0.
int findTopLimb(const DecimalLimbs& value, int highIndex, int previousTop);

}  // namespace primi
