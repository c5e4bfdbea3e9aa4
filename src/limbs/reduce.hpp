// Reduction of a limb number modulo the candidate, in place, by estimated quotient digits.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// One step at position p on value, modulo candidate (top at least 1, top limb at least 1):
// subtracts q x N x limbBase^(p - h) and returns the shift h (candidate.top for the one-limb
// estimate, candidate.top + 1 for the two-limb one). Every slot above p must be 0, as it is at
// every step of a reduction. value.top is not read.
int reductionStep(DecimalLimbs& value, int p, const DecimalLimbs& candidate, double limbBase);

// Reduces value (every slot above value.top 0) in place modulo candidate: the result is
// congruent to the input, has no limb above candidate.top and, when value.top >= candidate.top,
// is below 2N. value.top is left as it is (the slots up to it above candidate.top are 0 now).
// Returns the shift of the last step, or candidate.top + 1 when no step was made.
int reduceModCandidate(DecimalLimbs& value, const DecimalLimbs& candidate, double limbBase);

}  // namespace primi
