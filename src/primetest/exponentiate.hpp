// witness^d modulo the candidate: Montgomery products with a sliding window.
#pragma once

#include <atomic>

#include "limbs/decimal_limbs.hpp"
#include "limbs/montgomery.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

// With the witness a loaded into accumulator (limbs 0..accumulator.top): for d = 1 leaves the
// accumulator as it is, the witness itself, unreduced; otherwise writes x = a^d mod N into it,
// in 0..N-1, with its real top index. power receives x mod N in Montgomery form either way, for
// the squaring loop. Once *giveUp is true (when given) both are left as they come.
void exponentiate(DecimalLimbs& accumulator, MontgomeryLimbs& power,
                  const ExponentBits& exponentBits, const MontgomeryModulus& mod,
                  const std::atomic<bool>* giveUp = nullptr);

}  // namespace primi
