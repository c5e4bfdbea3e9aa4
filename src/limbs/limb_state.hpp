// What the limb arithmetic owns for the candidate under test: the candidate in limbs with its
// width, and the work tables of the products. Rewritten for every candidate by the set-up pass.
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

// Work tables of the products; all zero between products, since each product is moved out slot
// by slot and the move zeroes what it takes.
struct LimbBuffers {
  DecimalLimbs squareBuffer;   // a square before its reduction
  DecimalLimbs productBuffer;  // accumulator x powerChain before its reduction
};

}  // namespace primi
