// What the limb arithmetic owns for the candidate under test: the candidate in limbs with its
// width. Rewritten for every candidate by the set-up pass.
#pragma once

#include "limbs/decimal_limbs.hpp"

namespace primi {

// The candidate N and the format that every limb number of this candidate shares.
struct CandidateLimbs {
  DecimalLimbs candidate;
  int digitCount = 0;   // characters of the candidate text, counted by chooseLimbWidth
  int limbWidth = 0;    // 5, 6 or 7
  double limbBase = 0;  // 10^limbWidth
};

}  // namespace primi
