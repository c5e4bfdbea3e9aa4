// The ordered pipeline: every item prepared in order, judged once, taken back in order; a slot
// never prepared while its last item is out; the same threads for every list; a list that ends
// early abandons what is out; and without workers, prepare, judge and take back in turn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "workers/default_thread_count.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {
namespace {

// Each slot holds an input the main thread writes and the result a judge writes, and its stage,
// which every step checks before it moves it on: a step out of turn is counted as a fault.
// Each judge keeps the thread it ran on, which no other judge may use.
struct SquareWork : OrderedWork {
  enum Stage : int { Free, Prepared, Judged };
  struct Slot {
    std::uint64_t input = 0;
    std::uint64_t result = 0;
    std::atomic<int> stage{Free};
  };
  std::vector<Slot> slots;
  std::vector<std::thread::id> threadOf;  // per judge: the one thread that ran it
  std::atomic<int> faults{0};
  std::atomic<int> judgeCalls{0};
  std::uint64_t items;      // prepare gives this many, then says there are no more
  std::uint64_t stopAfter;  // takeBack ends the list after this many
  std::uint64_t firstInput;
  std::uint64_t prepared = 0;
  std::vector<std::uint64_t> results;
  std::size_t mostOut = 0;  // the most items prepared and not yet taken back

  SquareWork(const WorkerPool& pool, std::size_t slotsPerThread, std::uint64_t itemCount,
             std::uint64_t firstInput_ = 0, std::uint64_t stop = UINT64_MAX)
      : slots(orderedSlotCount(pool, slotsPerThread)),
        threadOf(pool.judgeCount()),
        items(itemCount),
        stopAfter(stop),
        firstInput(firstInput_) {}

  bool prepare(std::size_t slot, OrderedList&) override {
    if (prepared == items) return false;
    if (slots[slot].stage.exchange(Prepared) != Free) faults.fetch_add(1);
    slots[slot].input = firstInput + prepared++;
    mostOut = std::max<std::size_t>(mostOut, prepared - results.size());
    return true;
  }
  void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>&) override {
    judgeCalls.fetch_add(1);
    if (threadOf[judge] == std::thread::id{}) threadOf[judge] = std::this_thread::get_id();
    if (threadOf[judge] != std::this_thread::get_id()) faults.fetch_add(1);
    Slot& s = slots[slot];
    s.result = s.input * s.input + 1;
    if (s.stage.exchange(Judged) != Prepared) faults.fetch_add(1);
  }
  bool takeBack(std::size_t slot) override {
    if (slots[slot].stage.exchange(Free) != Judged) faults.fetch_add(1);
    results.push_back(slots[slot].result);
    return results.size() < stopAfter;
  }
};

void expectSquares(const std::vector<std::uint64_t>& results, std::uint64_t firstInput,
                   const std::string& where) {
  for (std::uint64_t i = 0; i < results.size(); ++i) {
    ASSERT_EQ(results[i], (firstInput + i) * (firstInput + i) + 1) << where << " item " << i;
  }
}

TEST(OrderedPipeline, EveryItemComesBackInOrderWhateverTheThreadsAndSlots) {
  for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
    for (const std::size_t slotsPerThread : {1u, 2u, 7u}) {
      WorkerPool pool(threads);
      SquareWork work(pool, slotsPerThread, 3000, 1000);
      runOrdered(pool, work, slotsPerThread);
      const std::string where =
          std::to_string(threads) + " threads, " + std::to_string(slotsPerThread) + " slots";
      ASSERT_EQ(work.results.size(), 3000u) << where;
      expectSquares(work.results, 1000, where);
      EXPECT_EQ(work.judgeCalls.load(), 3000) << where;
      EXPECT_EQ(work.faults.load(), 0) << where;
      EXPECT_LE(work.mostOut, work.slots.size()) << where;
      EXPECT_LE(pool.runningCount(), pool.workerCount()) << where;
    }
  }
}

TEST(OrderedPipeline, WithoutWorkersEachItemIsPreparedJudgedAndTakenBackInTurn) {
  // The order of a search without threads: one item out at a time, judged on this thread.
  struct Logged : OrderedWork {
    std::string log;
    std::thread::id judgedOn;
    bool prepare(std::size_t slot, OrderedList&) override {
      log += "p" + std::to_string(slot);
      return log.size() < 24;
    }
    void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>&) override {
      log += "j" + std::to_string(slot) + std::to_string(judge);
      judgedOn = std::this_thread::get_id();
    }
    bool takeBack(std::size_t slot) override {
      log += "t" + std::to_string(slot);
      return true;
    }
  };
  for (const std::size_t threads : {0u, 1u}) {
    WorkerPool pool(threads);
    Logged work;
    runOrdered(pool, work, 8);
    EXPECT_EQ(work.log, "p0j00t0p1j10t1p2j20t2p3j30t3p4") << threads;
    EXPECT_EQ(work.judgedOn, std::this_thread::get_id());
    EXPECT_EQ(pool.runningCount(), 0u);
  }
}

TEST(OrderedPipeline, ListsReuseTheSameThreadsAndShortListsStartFew) {
  WorkerPool pool(5);
  // A list of one item needs no thread beyond the first the ramp may start.
  SquareWork single(pool, 8, 1);
  runOrdered(pool, single, 8);
  ASSERT_EQ(single.results.size(), 1u);
  EXPECT_LE(single.mostOut, 1u);
  EXPECT_LE(pool.runningCount(), 1u);
  SquareWork first(pool, 8, 4000, 1);
  runOrdered(pool, first, 8);
  const std::size_t running = pool.runningCount();
  EXPECT_GE(running, 1u);
  SquareWork second(pool, 8, 4000, 7);
  // A judge that ran in the first list runs on the same thread in the second.
  second.threadOf = first.threadOf;
  runOrdered(pool, second, 8);
  expectSquares(second.results, 7, "second list");
  EXPECT_EQ(second.faults.load(), 0);
  EXPECT_GE(pool.runningCount(), running);
}

TEST(OrderedPipeline, TheWindowStaysWithinWhatTheWorkCanUse) {
  // A work that can use one item at a time is run as without workers: no thread starts.
  struct OneAtATime : SquareWork {
    using SquareWork::SquareWork;
    std::uint64_t usefulItems() const override { return 1; }
  };
  WorkerPool pool(6);
  OneAtATime single(pool, 8, 300, 5);
  runOrdered(pool, single, 8);
  expectSquares(single.results, 5, "one at a time");
  EXPECT_EQ(single.mostOut, 1u);
  EXPECT_EQ(pool.runningCount(), 0u);
  // One that can use twenty: the window stops at the first thread's slots past them.
  struct Twenty : SquareWork {
    using SquareWork::SquareWork;
    std::uint64_t usefulItems() const override { return 20; }
  };
  Twenty twenty(pool, 8, 3000, 5);
  runOrdered(pool, twenty, 8);
  expectSquares(twenty.results, 5, "twenty");
  EXPECT_LE(twenty.mostOut, 24u);
  EXPECT_LE(pool.runningCount(), 3u);
  EXPECT_EQ(twenty.faults.load(), 0);
}

TEST(OrderedPipeline, ATakeBackThatEndsTheListLeavesTheRestAlone) {
  for (const std::size_t threads : {1u, 3u, 6u}) {
    WorkerPool pool(threads);
    SquareWork ended(pool, 4, 100000, 0, 50);
    runOrdered(pool, ended, 4);
    EXPECT_EQ(ended.results.size(), 50u);
    // Only the window beyond the last item taken back was prepared.
    EXPECT_LE(ended.prepared, 50 + ended.slots.size());
    EXPECT_EQ(ended.faults.load(), 0);
    // The next list on the same pool starts from a clean ring.
    SquareWork next(pool, 4, 500, 3);
    runOrdered(pool, next, 4);
    ASSERT_EQ(next.results.size(), 500u) << threads;
    expectSquares(next.results, 3, "after an ended list");
    EXPECT_EQ(next.faults.load(), 0);
  }
}

// Item 0 stays with its judge until the list abandons it; the others are quick.
struct StuckWork : OrderedWork {
  // The main thread judges items too while it waits, and it alone ends the list: item 1 taken
  // there would wait for an abandon that cannot come, so only a worker holds on to it.
  explicit StuckWork(const WorkerPool& pool) : mainJudge(pool.workerCount()) {}
  const std::size_t mainJudge;
  std::atomic<int> stuckStarted{0};
  std::atomic<int> sawAbandon{0};
  std::atomic<int> judged{0};
  std::uint64_t prepared = 0;
  bool prepare(std::size_t, OrderedList&) override { return prepared++ < 40; }
  void judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) override {
    judged.fetch_add(1);
    if (slot != 1 || worker == mainJudge) return;
    stuckStarted.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!abandon.load(std::memory_order_relaxed)) {
      if (std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::yield();
    }
    sawAbandon.fetch_add(1);
  }
  bool takeBack(std::size_t) override { return false; }  // the first item ends the list
};

TEST(OrderedPipeline, AnEndedListAbandonsTheWorkUnderWay) {
  WorkerPool pool(4);
  StuckWork stuck(pool);
  const auto before = std::chrono::steady_clock::now();
  runOrdered(pool, stuck, 8);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  // An item taken by a judge before the end saw the abandon; none was judged after it.
  EXPECT_EQ(stuck.sawAbandon.load(), stuck.stuckStarted.load());
  EXPECT_LE(stuck.judged.load(), 40);
  SquareWork work(pool, 8, 100, 3);
  runOrdered(pool, work, 8);
  EXPECT_EQ(work.results.back(), 102u * 102u + 1);
}

TEST(OrderedPipeline, JudgeEverythingOutWaitsForEveryItemOut) {
  // Every tenth prepare changes what the judges read, after every item out is judged.
  struct Versioned : OrderedWork {
    std::vector<int> versionOf;  // per slot: the version its judge saw, -1 until judged
    std::vector<int> expected;   // per slot: the version prepared with
    int version = 0;             // read by the judges, changed only with nothing out
    int faults = 0;
    std::uint64_t prepared = 0;
    std::uint64_t taken = 0;
    explicit Versioned(std::size_t slots) : versionOf(slots, -1), expected(slots, -1) {}
    bool prepare(std::size_t slot, OrderedList& list) override {
      if (prepared == 2000) return false;
      if (prepared % 10 == 0) {
        list.judgeEverythingOut();
        ++version;
      }
      ++prepared;
      expected[slot] = version;
      versionOf[slot] = -1;
      return true;
    }
    void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
      versionOf[slot] = version;
    }
    bool takeBack(std::size_t slot) override {
      if (versionOf[slot] != expected[slot]) ++faults;
      ++taken;
      return true;
    }
  };
  for (const std::size_t threads : {1u, 4u}) {
    WorkerPool pool(threads);
    Versioned work(orderedSlotCount(pool, 8));
    runOrdered(pool, work, 8);
    EXPECT_EQ(work.taken, 2000u);
    EXPECT_EQ(work.faults, 0) << threads;
  }
}

TEST(OrderedPipeline, TheMainThreadJudgesWhileItWaits) {
  // One worker, held by item 0 until this thread has judged item 1: it can only be judged here.
  struct Held : OrderedWork {
    std::atomic<bool> released{false};
    std::vector<std::thread::id> judgedOn = std::vector<std::thread::id>(16);
    std::uint64_t prepared = 0;
    bool prepare(std::size_t, OrderedList&) override { return prepared++ < 3; }
    void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
      if (slot == 0) {
        while (!released.load()) std::this_thread::yield();
      } else {
        released.store(true);
      }
      judgedOn[slot] = std::this_thread::get_id();
    }
    bool takeBack(std::size_t) override { return true; }
  };
  WorkerPool pool(2);
  Held work;
  runOrdered(pool, work, 8);
  EXPECT_TRUE(work.released.load());
  EXPECT_NE(work.judgedOn[0], work.judgedOn[1]);
}

TEST(OrderedPipeline, APoolDestroyedWithoutAListStartedNoThread) {
  WorkerPool idle(8);
  EXPECT_EQ(idle.workerCount(), 7u);
  EXPECT_EQ(idle.runningCount(), 0u);
  for (const std::size_t count : {0u, 1u}) EXPECT_EQ(WorkerPool(count).workerCount(), 0u);
  EXPECT_GE(defaultThreadCount(), 1u);
}

}  // namespace
}  // namespace primi
