// The limb part of the large search's set-up pass.
#include "limbs/candidate_limbs.hpp"

#include "limbs/candidate_text.hpp"
#include "limbs/limb_width.hpp"

namespace primi {

void setUpCandidateLimbs(CandidateLimbs& limbs, std::string_view candidateText) {
  chooseLimbWidth(limbs, candidateText);
  limbs.candidate = DecimalLimbs{};
  splitCandidateText(limbs.candidate, candidateText, limbs.limbWidth);
}

}  // namespace primi
