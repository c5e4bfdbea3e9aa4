// A new thread's first CPU, through the C library's defaults for new threads.
#include "workers/thread_placement.hpp"

namespace primi {

#if defined(__GLIBC__)

// The constructor replaces the process's default thread attributes with a copy whose CPU mask
// lacks the current CPU, and the destructor restores the saved ones. A thread created in between
// starts with the narrow mask and calls takeEveryCpu to widen its own. The flag away links the
// three: when it is false, nothing was narrowed and there is nothing to undo.
StartingAway::StartingAway() {
  const int here = sched_getcpu();
  if (here < 0 || sched_getaffinity(0, sizeof placement_.allowed, &placement_.allowed) != 0 ||
      CPU_COUNT(&placement_.allowed) < 2 || !CPU_ISSET(here, &placement_.allowed)) {
    return;
  }
  if (pthread_getattr_default_np(&before_) != 0) return;
  pthread_attr_t elsewhere;
  if (pthread_getattr_default_np(&elsewhere) != 0) {
    pthread_attr_destroy(&before_);
    return;
  }
  cpu_set_t others = placement_.allowed;
  CPU_CLR(here, &others);
  placement_.away = pthread_attr_setaffinity_np(&elsewhere, sizeof others, &others) == 0 &&
                    pthread_setattr_default_np(&elsewhere) == 0;
  pthread_attr_destroy(&elsewhere);
  // The destructor returns early when away is false, so before_ has to be released here.
  if (!placement_.away) pthread_attr_destroy(&before_);
}

StartingAway::~StartingAway() {
  if (!placement_.away) return;
  pthread_setattr_default_np(&before_);
  pthread_attr_destroy(&before_);
}

void takeEveryCpu(const CpuPlacement& placement) {
  if (placement.away) {
    pthread_setaffinity_np(pthread_self(), sizeof placement.allowed, &placement.allowed);
  }
}

#else

StartingAway::StartingAway() = default;
StartingAway::~StartingAway() = default;
void takeEveryCpu(const CpuPlacement&) {}

#endif

}  // namespace primi
