// The kernel paths this processor runs.
#include "limbs/kernel_path.hpp"

namespace primi {

// Made for every candidate: no allocation, the processor's features read from what the runtime
// found at start-up.
KernelPath bestKernelPath() {
#if defined(PRIMI_X86_VECTORS)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    return __builtin_cpu_supports("avx512f") ? KernelPath::Avx512 : KernelPath::Avx2Fma;
  }
#endif
  return KernelPath::Portable;
}

std::vector<KernelPath> runnableKernelPaths() {
  std::vector<KernelPath> paths{KernelPath::Portable};
  if (bestKernelPath() != KernelPath::Portable) paths.push_back(KernelPath::Avx2Fma);
  if (bestKernelPath() == KernelPath::Avx512) paths.push_back(KernelPath::Avx512);
  return paths;
}

const char* kernelPathName(KernelPath path) {
  switch (path) {
    case KernelPath::Portable:
      return "portable";
    case KernelPath::Avx2Fma:
      return "avx2+fma";
    case KernelPath::Avx512:
      return "avx512";
  }
  return "?";
}

}  // namespace primi
