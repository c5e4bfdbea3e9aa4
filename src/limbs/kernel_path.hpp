// Which code runs the vector kernels of the limbs and of the sieve: picked once from what the
// processor offers.
#pragma once

#include <vector>

#include "simd.hpp"

namespace primi {

// The portable C++ (SSE2 on x86-64), the AVX2 + FMA build of the same loops, and AVX-512, which
// the lane kernels use eight lanes a vector (the other kernels run their AVX2 build there).
enum class KernelPath { Portable, Avx2Fma, Avx512 };

// The fastest path this processor runs; always Portable in a build with PRIMI_PORTABLE_KERNELS.
KernelPath bestKernelPath();

// Every path this processor runs, Portable first: the paths a test or a benchmark may pick.
std::vector<KernelPath> runnableKernelPaths();

// "portable", "avx2+fma", "avx512", for test traces and benchmark names.
const char* kernelPathName(KernelPath path);

}  // namespace primi
