// A power in Montgomery form by a sliding window over the exponent's bits.
#pragma once

#include <atomic>

#include "limbs/montgomery.hpp"

namespace primi {

// The widest window the powers take, and the width with the fewest products for an exponent of
// bitCount bits: 2^(w-1) - 1 products for the table, about bitCount / (w + 1) for the windows.
inline constexpr int MAX_WINDOW = 5;
int slidingWindowWidth(int bitCount);

// result = x^e in Montgomery form, where bit j of the exponent e is bits[j] (0 or 1) for
// j = 0..topBit and bits[topBit] is 1. x is in Montgomery form; result may not alias it. Once
// *giveUp is true (when given) the power is left unfinished: result is then some power of x.
void windowPower(const MontgomeryModulus& mod, const MontgomeryLimbs& x, const double* bits,
                 int topBit, MontgomeryLimbs& result, const std::atomic<bool>* giveUp = nullptr);

}  // namespace primi
