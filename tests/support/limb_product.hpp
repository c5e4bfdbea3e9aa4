// Schoolbook product of limb numbers and the move of results out of the work tables: the plain
// product the tests and benchmarks hold the program's kernels against.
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

}  // namespace primi
