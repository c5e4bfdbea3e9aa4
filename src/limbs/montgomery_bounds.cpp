// The check of a Montgomery operand's bounds.
#include "limbs/montgomery_bounds.hpp"

#include <cmath>

namespace primi {

bool isMontgomeryOperand(const MontgomeryModulus& mod, const double* v) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  for (int i = 0; i < limbs; ++i) {
    if (std::fabs(v[i]) > BALANCED_LIMB_BOUND || v[i] != std::nearbyint(v[i])) return false;
  }
  // The kernels read up to three slots above the limbs as zeros, and write the four above a
  // result's limbs as zeros.
  for (int i = limbs; i < limbs + 4; ++i) {
    if (v[i] != 0) return false;
  }
  // |v| in ordinary limbs, from the sign of the highest non-zero limb; each step's sum lies
  // within B/2 + 28 of 0, so its carry is -1 or 0.
  int highest = limbs - 1;
  while (highest > 0 && v[highest] == 0) --highest;
  const double sign = v[highest] < 0 ? -1 : 1;
  double magnitude[MONTGOMERY_SLOTS] = {};
  double carry = 0;
  for (int i = 0; i < limbs; ++i) {
    const double t = sign * v[i] + carry;
    carry = t < 0 ? -1 : 0;
    magnitude[i] = t - carry * base;
  }
  if (carry != 0) return false;
  // Below N, whose limbs above its top are 0.
  for (int i = limbs - 1; i >= 0; --i) {
    if (magnitude[i] != mod.candidate[i]) return magnitude[i] < mod.candidate[i];
  }
  return false;
}

}  // namespace primi
