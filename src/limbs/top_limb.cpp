// The index of a limb number's most significant non-zero limb.
#include "limbs/top_limb.hpp"

namespace primi {

int findTopLimb(const DecimalLimbs& value, int highIndex, int previousTop) {
  for (int i = highIndex; i >= 0; --i) {
    if (value[i] > 0) return i;
  }
  return previousTop;  // a value of 0 keeps its stale top index
}

}  // namespace primi
