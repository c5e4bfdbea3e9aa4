// The straightforward kernels, kept as the reference for the program's fast ones: the
// row-by-row product, the reduction step with its carry and borrows taken limb by limb, and
// the trial division one divisor at a time. Every fast kernel must leave exactly their tables
// and print exactly their lines.
#pragma once

#include "console/console.hpp"
#include "limbs/decimal_limbs.hpp"
#include "limbs/reduce.hpp"

namespace primi::test {

// Row by row: t = work + row x col + carry, one floor division per limb product; work.top =
// row.top + col.top + 1.
void referenceMultiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, const DecimalLimbs& col,
                            double limbBase);

// One step at position p; returns the shift h of its estimate.
int referenceReductionStep(DecimalLimbs& value, int p, const DecimalLimbs& candidate,
                           double limbBase);

// The walk from value.top down to candidate.top + 1, then the trim; returns the shift of the
// last step, or candidate.top + 1 when no step was made.
int referenceReduceModCandidate(DecimalLimbs& value, const DecimalLimbs& candidate,
                                double limbBase);

// Trial division of every odd candidate by 3, 5, 7, ... up to its square root, one division
// at a time, printing the prime lines.
void referenceSmallSearch(Console& console, double candidateValue, double& listedCount,
                          double requestedCount);

}  // namespace primi::test
