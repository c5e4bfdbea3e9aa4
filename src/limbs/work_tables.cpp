// Clearing the limb tables of the large search.
#include "limbs/work_tables.hpp"

namespace primi {

void clearWorkTables(CandidateLimbs& limbs, LimbBuffers& buffers) {
  limbs.candidate.slots.fill(0);
  buffers.productBuffer.slots.fill(0);
  buffers.squareBuffer.slots.fill(0);
  limbs.candidate.top = 0;
  buffers.productBuffer.top = 0;
  buffers.squareBuffer.top = 0;
}

}  // namespace primi
