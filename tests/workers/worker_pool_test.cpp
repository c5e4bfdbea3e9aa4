// The worker pool: every item judged once by one worker, results taken back in order, the same
// threads for every list, and an abandoned list that stops at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "workers/worker_pool.hpp"

namespace primi {
namespace {

// Each slot holds an input the main thread writes and the result a worker writes. Each worker
// keeps a count of its own and the thread id it ran on, which no other thread may touch.
struct SquareWork : RingWork {
  struct Slot {
    std::uint64_t input = 0;
    std::uint64_t result = 0;
    std::size_t worker = 0;
  };
  std::vector<Slot> slots;
  std::vector<std::uint64_t> judgedBy;    // per worker
  std::vector<std::thread::id> threadOf;  // per worker: the one thread that ran it
  std::atomic<int> foreignThreads{0};     // a worker index seen on a second thread
  std::atomic<int> judgeCalls{0};

  SquareWork(std::size_t slotCount, const WorkerPool& pool)
      : slots(slotCount), judgedBy(pool.judgeCount()), threadOf(pool.judgeCount()) {}

  void judge(std::size_t worker, std::size_t slot, const std::atomic<bool>&) override {
    judgeCalls.fetch_add(1);
    if (threadOf[worker] == std::thread::id{}) threadOf[worker] = std::this_thread::get_id();
    if (threadOf[worker] != std::this_thread::get_id()) foreignThreads.fetch_add(1);
    ++judgedBy[worker];
    Slot& s = slots[slot];
    s.result = s.input * s.input + 1;
    s.worker = worker;
  }
};

// Runs `items` items through `pool` with the ring full, as a search does: the results in order.
// Every thread of the pool is started at the head of the list.
std::vector<std::uint64_t> runList(WorkerPool& pool, SquareWork& work, std::uint64_t items,
                                   std::uint64_t firstInput) {
  const std::size_t slotCount = work.slots.size();
  std::vector<std::uint64_t> results;
  pool.beginList(work, slotCount);
  while (pool.addWorker()) {
  }
  std::uint64_t offered = 0;
  for (std::uint64_t next = 0; next < items; ++next) {
    while (offered < items && offered < next + slotCount) {
      work.slots[offered % slotCount].input = firstInput + offered;
      EXPECT_EQ(pool.offer(), offered);
      ++offered;
    }
    pool.waitJudged(next);
    EXPECT_TRUE(pool.isJudged(next));
    results.push_back(work.slots[next % slotCount].result);
  }
  pool.endList();
  return results;
}

TEST(WorkerPool, TheMainThreadIsOneOfTheThreads) {
  for (const std::size_t count : {0u, 1u}) {
    WorkerPool pool(count);
    EXPECT_EQ(pool.workerCount(), 0u) << count;
  }
  WorkerPool pool(3);
  EXPECT_EQ(pool.workerCount(), 2u);
  EXPECT_EQ(pool.judgeCount(), 3u);
  EXPECT_GE(defaultThreadCount(), 1u);
}

TEST(WorkerPool, ResultsComeBackInOrderForManyRingSizes) {
  for (const std::size_t workers : {2u, 3u, 8u}) {
    for (const std::size_t slotCount : {1u, 2u, 7u, 64u}) {
      WorkerPool pool(workers);
      SquareWork work(slotCount, pool);
      const std::uint64_t items = 500;
      const std::vector<std::uint64_t> results = runList(pool, work, items, 1000);
      ASSERT_EQ(results.size(), items);
      for (std::uint64_t i = 0; i < items; ++i) {
        ASSERT_EQ(results[i], (1000 + i) * (1000 + i) + 1) << workers << " " << slotCount;
      }
      EXPECT_EQ(work.judgeCalls.load(), static_cast<int>(items));
      EXPECT_EQ(work.foreignThreads.load(), 0);
      std::uint64_t total = 0;
      for (const std::uint64_t n : work.judgedBy) total += n;
      EXPECT_EQ(total, items);
    }
  }
}

TEST(WorkerPool, ListsReuseTheSameThreads) {
  const std::size_t workers = 4;
  WorkerPool pool(workers);
  SquareWork first(16, pool);
  runList(pool, first, 2000, 1);
  SquareWork second(16, pool);
  // A worker that ran in the first list runs on the same thread in the second.
  second.threadOf = first.threadOf;
  const std::vector<std::uint64_t> results = runList(pool, second, 2000, 7);
  EXPECT_EQ(results.front(), 50u);
  EXPECT_EQ(second.foreignThreads.load(), 0);
}

// Work that only ends when the list abandons it, or after a long time.
struct StuckWork : RingWork {
  std::atomic<int> started{0};
  std::atomic<int> sawAbandon{0};
  void judge(std::size_t, std::size_t, const std::atomic<bool>& abandon) override {
    started.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!abandon.load(std::memory_order_relaxed)) {
      if (std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::yield();
    }
    sawAbandon.fetch_add(1);
  }
};

TEST(WorkerPool, EndListAbandonsRunningWorkAndSkipsTheRest) {
  const std::size_t workers = 3;
  WorkerPool pool(workers + 1);
  StuckWork stuck;
  pool.beginList(stuck, 10);
  for (int i = 0; i < 10; ++i) pool.offer();
  while (pool.addWorker()) {
  }
  while (stuck.started.load() < static_cast<int>(workers)) std::this_thread::yield();
  const auto before = std::chrono::steady_clock::now();
  pool.endList();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  // The three running items saw the abandon; the seven waiting ones never started.
  EXPECT_EQ(stuck.sawAbandon.load(), static_cast<int>(workers));
  EXPECT_EQ(stuck.started.load(), static_cast<int>(workers));

  // The pool goes on with the next list as if nothing had happened.
  SquareWork work(4, pool);
  const std::vector<std::uint64_t> results = runList(pool, work, 100, 3);
  EXPECT_EQ(results.back(), 102u * 102u + 1);
}

TEST(WorkerPool, ThreadsStartOneByOneAndStay) {
  const std::size_t workers = 3;
  WorkerPool pool(workers + 1);
  EXPECT_EQ(pool.runningCount(), 0u);
  SquareWork work(8, pool);
  pool.beginList(work, 8);
  EXPECT_EQ(pool.runningCount(), 1u);  // the first list starts one
  EXPECT_TRUE(pool.addWorker());
  EXPECT_TRUE(pool.addWorker());
  EXPECT_FALSE(pool.addWorker());  // never more than asked for
  EXPECT_EQ(pool.runningCount(), workers);
  pool.endList();
  // The next list keeps them and starts none.
  const std::vector<std::uint64_t> results = runList(pool, work, 50, 0);
  EXPECT_EQ(results.back(), 49u * 49u + 1);
  EXPECT_EQ(pool.runningCount(), workers);
}

// Item 0 holds its worker until released; every other item notes the thread that judged it.
struct HeldWork : RingWork {
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  std::vector<std::thread::id> judgedOn = std::vector<std::thread::id>(4);
  void judge(std::size_t, std::size_t slot, const std::atomic<bool>& abandon) override {
    if (slot == 0) {
      holding.store(true);
      while (!release.load() && !abandon.load()) std::this_thread::yield();
    }
    judgedOn[slot] = std::this_thread::get_id();
  }
};

TEST(WorkerPool, TheMainThreadJudgesWhileItWaits) {
  WorkerPool pool(2);  // one worker and the main thread
  HeldWork work;
  pool.beginList(work, 4);
  pool.offer();
  while (!work.holding.load()) std::this_thread::yield();
  // The worker is held by item 0: items 1 and 2 can only be judged by this thread, in waitJudged.
  pool.offer();
  pool.offer();
  pool.waitJudged(2);
  EXPECT_TRUE(pool.isJudged(1));
  EXPECT_EQ(work.judgedOn[1], std::this_thread::get_id());
  EXPECT_EQ(work.judgedOn[2], std::this_thread::get_id());
  EXPECT_FALSE(pool.isJudged(0));
  work.release.store(true);
  pool.waitJudged(0);
  EXPECT_NE(work.judgedOn[0], std::this_thread::get_id());
  pool.endList();
}

TEST(WorkerPool, DestroyedWithoutAList) {
  // No list, no thread: nothing to stop.
  WorkerPool idle(8);
  EXPECT_EQ(idle.workerCount(), 7u);
}

}  // namespace
}  // namespace primi
