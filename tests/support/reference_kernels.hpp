// The straightforward kernels, kept as the reference for the program's fast ones: the
// row-by-row product, the reduction step with its carry and borrows taken limb by limb, and
// the trial division one divisor at a time. Every fast kernel must leave exactly their tables
// and print exactly their lines.
#pragma once

#include "console/console.hpp"
#include "limbs/decimal_limbs.hpp"
#include "limbs/reduce.hpp"

namespace primi::test {

// Row by row: t = work + row x col + carry, one floor division per limb product.
void referenceMultiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, int rowTop,
                            const DecimalLimbs& col, int colTop, double limbBase);

// One step at position p; returns the shift h of its estimate.
int referenceReductionStep(DecimalLimbs& table, int p, const Modulus& n);

// The walk from t down to n.top + 1, then the trim; returns the shift of the last step, or
// n.top + 1 when no step was made.
int referenceReduceModCandidate(DecimalLimbs& table, int t, const Modulus& n);

// Trial division of every odd candidate by 3, 5, 7, ... up to its square root, one division
// at a time, printing the prime lines.
void referenceSmallSearch(Console& console, double candidateValue, double& listedCount,
                          double requestedCount);

}  // namespace primi::test
