// Reduction of a limb number modulo the candidate, in place, by estimated quotient digits.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// The candidate N as the reduction reads it.
struct Modulus {
  const DecimalLimbs& limbs;  // candidate
  int top;                    // candidateTop, at least 1; limbs[top] is at least 1
  double limbBase;
};

// One step at position p: subtracts q x N x limbBase^(p - h) and returns the shift h
// (N.top for the one-limb estimate, N.top + 1 for the two-limb one). Every slot above p must
// be 0, as it is at every step of a reduction.
int reductionStep(DecimalLimbs& table, int p, const Modulus& n);

// Reduces table (top index t, every slot above t 0) in place: the result is congruent to the
// input, has no limb above N.top and, when t >= N.top, is below 2N. Returns the shift of the
// last step, or N.top + 1 when no step was made.
int reduceModCandidate(DecimalLimbs& table, int t, const Modulus& n);

}  // namespace primi
