// Where a new worker thread first runs.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <thread>
#include <utility>

namespace primi {

// The CPUs the process may run on, and whether a new thread starts away from its creator's.
struct CpuPlacement {
  bool away = false;
#if defined(__GLIBC__)
  cpu_set_t allowed{};
#endif
};

// While one lives, the C library's defaults for new threads leave out the CPU of the thread
// that made it (where the process may run on more than one); then the defaults as they were.
// The defaults are the whole process's: only one thread may make threads meanwhile (here the
// main thread makes every worker, one at a time).
class StartingAway {
 public:
  StartingAway();
  ~StartingAway();
  StartingAway(const StartingAway&) = delete;
  StartingAway& operator=(const StartingAway&) = delete;
  const CpuPlacement& placement() const { return placement_; }

 private:
  CpuPlacement placement_;
#if defined(__GLIBC__)
  pthread_attr_t before_{};
#endif
};

// On a thread started away: every CPU of the process again.
void takeEveryCpu(const CpuPlacement& placement);

// A std::jthread running body(stop_token) that first runs on a CPU other than the caller's. A
// new thread is queued on its creator's CPU, and there it waits while the creator computes on
// until the scheduler moves it (BENCHMARKS.md has how long). The C library applies
// the default CPU mask before the thread first runs; the thread then widens it again, so the
// scheduler is free to place it from then on.
template <typename Body>
std::jthread startThreadAway(Body body) {
  const StartingAway away;
  return std::jthread(
      [placement = away.placement(), body = std::move(body)](std::stop_token stop) mutable {
        takeEveryCpu(placement);
        body(stop);
      });
}

}  // namespace primi
