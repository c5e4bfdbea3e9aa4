// The two bounds of the Montgomery products made checkable: balanced limbs and values in (-N, N).
#pragma once

#include "limbs/montgomery.hpp"

namespace primi {

// True when v (the limbs of a Montgomery operand or result of mod) is what the products take and
// give: limbs 0..L-1 integers within BALANCED_LIMB_BOUND, the value in (-N, N), and 0 in the
// four slots above the limbs, which the kernels read. For checked builds: linear in L, beside a
// quadratic product.
bool isMontgomeryOperand(const MontgomeryModulus& mod, const double* v);

}  // namespace primi
