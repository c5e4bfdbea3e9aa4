// The candidate modulo many small primes at once, for the start of the small-factor sieve.
#pragma once

#include <cstdint>

#include "limbs/decimal_limbs.hpp"
#include "limbs/kernel_path.hpp"

namespace primi {

// For each of the `count` primes p (odd, below 2^20) the index m in 0 .. p-1 of the first odd
// number candidate + 2m that p divides, into out[0 .. count-1]. The candidate is in limbs of
// limbBase (10^5, 10^6 or 10^7), top at least 0; `path` picks the code, as for the Montgomery
// kernels.
void firstMultipleIndexes(KernelPath path, const DecimalLimbs& candidate, double limbBase,
                          const std::uint32_t* primes, int count, std::uint32_t* out);

}  // namespace primi
