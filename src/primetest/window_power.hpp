// A power in Montgomery form by a sliding window over the exponent's bits.
#pragma once

#include <atomic>

#include "limbs/montgomery.hpp"

namespace primi {

// result = x^e in Montgomery form, where bit j of the exponent e is bits[j] (0 or 1) for
// j = 0..topBit and bits[topBit] is 1. x is in Montgomery form; result may not alias it. Once
// *giveUp is true (when given) the power is left unfinished: result is then some power of x.
void windowPower(const MontgomeryModulus& mod, const MontgomeryLimbs& x, const double* bits,
                 int topBit, MontgomeryLimbs& result, const std::atomic<bool>* giveUp = nullptr);

}  // namespace primi
