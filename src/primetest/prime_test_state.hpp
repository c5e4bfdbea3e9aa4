// Scalars of the probable-prime test for the current candidate.
#pragma once

namespace primi {

struct PrimeTestState {
  double twoExponent = 0;      // s in N - 1 = 2^s * d
  int exponentTopBit = 0;      // index of d's most significant 1 bit
  double oddPartEstimate = 0;  // upper estimate of d from its two top limbs
  double witnessSeed = 0;      // clock reading that seeds the witnesses of a set-up pass
  int witnessIndex = 0;        // witness under trial, 0..25
};

}  // namespace primi
