// The limb part of the large search's set-up pass.
#include "limbs/candidate_limbs.hpp"

#include "limbs/candidate_text.hpp"
#include "limbs/limb_width.hpp"
#include "limbs/work_tables.hpp"

namespace primi {

void setUpCandidateLimbs(CandidateLimbs& limbs, LimbBuffers& buffers,
                         std::string_view candidateText) {
  chooseLimbWidth(limbs, candidateText);
  clearWorkTables(limbs, buffers);
  splitCandidateText(limbs.candidate, candidateText, limbs.limbWidth);
}

}  // namespace primi
