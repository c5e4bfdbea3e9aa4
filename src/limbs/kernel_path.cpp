// The kernel path this processor runs.
#include "limbs/kernel_path.hpp"

namespace primi {

KernelPath bestKernelPath() {
#if defined(PRIMI_X86_VECTORS)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return KernelPath::Avx2Fma;
#endif
  return KernelPath::Portable;
}

}  // namespace primi
