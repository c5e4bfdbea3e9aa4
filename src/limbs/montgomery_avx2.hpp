// The Montgomery product and square written out in AVX2 + FMA instructions, for processors that
// have both; montgomery.cpp dispatches to them.
#pragma once

#include "limbs/montgomery.hpp"

namespace primi {

#if defined(__x86_64__) && !defined(PRIMI_PORTABLE_KERNELS)
#define PRIMI_AVX2_DISPATCH 1

// out = a x b / R and out = a^2 / R, as montgomeryMultiply and montgomerySquare state them;
// out may alias the operands. Only for a processor with AVX2 and FMA.
void multiplyAvx2(const MontgomeryModulus& mod, const double* a, const double* b, double* out);
void squareAvx2(const MontgomeryModulus& mod, const double* a, double* out);

#endif

}  // namespace primi
