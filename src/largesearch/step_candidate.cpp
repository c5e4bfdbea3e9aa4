// Stepping the candidate to the next one that is odd and not a multiple of 5.
#include "largesearch/step_candidate.hpp"

#include <cmath>

#include "checks.hpp"
#include "limbs/candidate_text.hpp"
#include "limbs/limb_width.hpp"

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

void regroupCandidateLimbs(CandidateLimbs& limbs) {
  const DecimalLimbs before = limbs.candidate;
  const int beforeWidth = limbs.limbWidth;
  const int digitCount = candidateDigitCount(before, beforeWidth);
  chooseLimbWidth(limbs, digitCount);
  const int width = limbs.limbWidth;
  DecimalLimbs& after = limbs.candidate;
  after = DecimalLimbs{};
  // Digit d of the value (from the right) goes to limb d / width at the power d % width.
  int digit = 0;
  for (int i = 0; i <= before.top; ++i) {
    auto rest = static_cast<long long>(before[i]);
    const int digits = i == before.top ? digitCount - before.top * beforeWidth : beforeWidth;
    for (int k = 0; k < digits; ++k, ++digit) {
      long long power = 1;
      for (int p = 0; p < digit % width; ++p) power *= 10;
      after[digit / width] += static_cast<double>(rest % 10 * power);
      rest /= 10;
    }
  }
  after.top = (digitCount - 1) / width;
  PRIMI_ASSERT(after[after.top] >= 1);
}

}  // namespace primi
