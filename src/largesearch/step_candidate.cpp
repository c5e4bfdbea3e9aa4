// Stepping the candidate to the next one that is odd and not a multiple of 5.
#include "largesearch/step_candidate.hpp"

#include <cmath>

#include "checks.hpp"

namespace primi {

int stepCandidate(DecimalLimbs& candidate, [[maybe_unused]] double limbBase) {
  double& lowLimb = candidate[0];
  PRIMI_ASSERT(lowLimb < limbBase);
  lowLimb += 2;
  // limbBase is a multiple of 10, so limb 0 ends in the candidate's last digit, also while it
  // stands at limbBase or more before the carry.
  if (lowLimb / 5 != std::floor(lowLimb / 5)) return 2;
  lowLimb += 2;
  return 4;
}

}  // namespace primi
