// A thread started away from its creator's CPU: it runs with every CPU of the process, and the
// defaults for the threads made after it are as they were.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "workers/thread_placement.hpp"

namespace primi {
namespace {

#if defined(__GLIBC__)

cpu_set_t ownCpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  sched_getaffinity(0, sizeof cpus, &cpus);
  return cpus;
}

TEST(ThreadPlacement, AThreadStartedAwayRunsOnEveryCpuAndLaterThreadsToo) {
  const cpu_set_t process = ownCpus();
  cpu_set_t inAway;
  startThreadAway([&](std::stop_token) { inAway = ownCpus(); }).join();
  EXPECT_TRUE(CPU_EQUAL(&inAway, &process));
  cpu_set_t inPlain;
  std::thread([&] { inPlain = ownCpus(); }).join();
  EXPECT_TRUE(CPU_EQUAL(&inPlain, &process));
}

TEST(ThreadPlacement, OnOneCpuTheThreadStartsThere) {
  const cpu_set_t before = ownCpus();
  int only = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE && only < 0; ++cpu) {
    if (CPU_ISSET(cpu, &before)) only = cpu;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(only, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  int ranOn = -1;
  startThreadAway([&](std::stop_token) { ranOn = sched_getcpu(); }).join();
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(ranOn, only);
}

#endif

}  // namespace
}  // namespace primi
