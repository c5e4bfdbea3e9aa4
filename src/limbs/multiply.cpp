// Schoolbook product of limb numbers, moving results out of the work tables, top-limb search.
#include "limbs/multiply.hpp"

#include <cmath>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {
constexpr double TWO_POW_53 = 9007199254740992.0;
}

void multiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, int rowTop, const DecimalLimbs& col,
                   int colTop, double limbBase) {
  PRIMI_ASSERT(&work != &row && &work != &col);
  PRIMI_ASSERT(rowTop >= 0 && colTop >= 0);
  PRIMI_ASSERT(static_cast<std::size_t>(rowTop + colTop + 1) < LIMB_SLOTS);
  for (int i = 0; i <= rowTop + colTop + 1; ++i) {
    PRIMI_ASSERT(work[static_cast<std::size_t>(i)] == 0);
  }

  for (int r = 0; r <= rowTop; ++r) {
    const double rowLimb = row[static_cast<std::size_t>(r)];
    double carry = 0;
    for (int c = 0; c <= colTop; ++c) {
      double& slot = work[static_cast<std::size_t>(r + c)];
      const double t = slot + rowLimb * col[static_cast<std::size_t>(c)] + carry;
      PRIMI_ASSERT(t >= 0 && t < TWO_POW_53);
      carry = std::floor(t / limbBase);
      slot = t - carry * limbBase;
    }
    // A store, not an addition: no earlier row reached this slot, and the next row adds into it.
    work[static_cast<std::size_t>(r + colTop + 1)] = carry;
  }
}

void moveLimbs(DecimalLimbs& work, DecimalLimbs& destination, int highIndex) {
  PRIMI_ASSERT(&work != &destination);
  PRIMI_ASSERT(highIndex >= 0 && static_cast<std::size_t>(highIndex) < LIMB_SLOTS);
  for (int i = highIndex; i >= 0; --i) {
    const auto slot = static_cast<std::size_t>(i);
    destination[slot] = work[slot];
    work[slot] = 0;
  }
}

int findTopLimb(const DecimalLimbs& table, int highIndex, int previousTop) {
  PRIMI_ASSERT(static_cast<std::size_t>(highIndex) < LIMB_SLOTS);
  for (int i = highIndex; i >= 0; --i) {
    if (table[static_cast<std::size_t>(i)] > 0) return i;
  }
  return previousTop;  // a value of 0 keeps its stale top index
}

}  // namespace primi
