// parallelFor: every index exactly once, on the pool's judges, with any number of threads,
// list after list on the same pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "workers/parallel_for.hpp"

namespace primi {
namespace {

// Counts the calls for each index across several pool sizes and list lengths, then checks that a
// pool without workers runs the list in order as judge 0. Counters are atomic where several judges
// may run at once.
TEST(ParallelFor, EveryIndexOnceOnAJudgeOfThePool) {
  for (const std::size_t threads : {1u, 2u, 4u, 9u}) {
    WorkerPool pool(threads);
    for (const std::size_t count : {0u, 1u, 3u, 64u, 1000u}) {
      // The extra counter past the end must stay at zero, which catches a call with index ==
      // count, even for an empty list.
      auto calls = std::make_unique<std::atomic<int>[]>(count + 1);
      std::atomic<int> badJudge{0};
      parallelFor(pool, count, [&](std::size_t judge, std::size_t index) {
        if (judge >= pool.judgeCount()) badJudge.fetch_add(1);
        calls[index].fetch_add(1);
      });
      for (std::size_t index = 0; index < count; ++index) {
        ASSERT_EQ(calls[index].load(), 1) << threads << " threads, index " << index;
      }
      EXPECT_EQ(calls[count].load(), 0);
      EXPECT_EQ(badJudge.load(), 0);
    }
  }
}

TEST(ParallelFor, WithoutWorkersTheMainThreadRunsTheIndicesInOrder) {
  WorkerPool pool(1);
  // Plain variables suffice because this pool has no workers to share them with.
  std::size_t expected = 0;
  bool inOrder = true;
  parallelFor(pool, 100, [&](std::size_t judge, std::size_t index) {
    inOrder = inOrder && judge == 0 && index == expected;
    ++expected;
  });
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, 100u);
}

}  // namespace
}  // namespace primi
