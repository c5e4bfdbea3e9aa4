// Which code runs the vector kernels of the limbs and of the sieve: picked once from what the
// processor offers.
#pragma once

#include "simd.hpp"

namespace primi {

// The portable C++ (SSE2 on x86-64) or the AVX2 + FMA build of the same loops.
enum class KernelPath { Portable, Avx2Fma };

// The fastest path this processor runs; always Portable in a build with PRIMI_PORTABLE_KERNELS.
KernelPath bestKernelPath();

}  // namespace primi
