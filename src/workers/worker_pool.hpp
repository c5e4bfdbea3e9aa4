// A fixed pool of worker threads that judge the items of a ring while the main thread prepares
// them and takes the results back. Searches drive it through runOrdered (ordered_pipeline.hpp)
// and parallelFor (parallel_for.hpp); the list calls below are theirs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "workers/default_thread_count.hpp"

namespace primi {

class OrderedWork;

// The work of one list: judging the item that the main thread has prepared in a slot.
class RingWork {
 public:
  // Runs on worker `judge` (0 .. workerCount - 1), or on the main thread as judge workerCount
  // while it waits: each judge alone touches its own state while it runs. `abandon` turns true
  // when the list no longer needs the result: long work looks at it now and then and may
  // return early with any result.
  virtual void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>& abandon) = 0;

  // Runs on judge `judge` before it takes a new item, while some judge has announced work it
  // shares (shareOpened): a part of that work, such as later witnesses of a candidate. True when
  // it did some. Never runs after the list has ended.
  virtual bool help(std::size_t /*judge*/, const std::atomic<bool>& /*abandon*/) { return false; }

 protected:
  ~RingWork() = default;
};

// Items of a list are numbered 0, 1, 2, ... in the order the main thread offers them; item i
// lives in slot i % slotCount, and the main thread offers item i only after it has taken back
// item i - slotCount (checked in checked builds), so a slot is never written and judged at once.
// Everything a worker reads of a slot is written before offer(), and everything it writes is
// read after isJudged() or waitJudged() has seen the item: the counters' release and acquire
// order both.
class WorkerPool {
 public:
  // threadCount threads compute: the main thread and threadCount - 1 workers. A count of 1 or
  // less means no worker thread at all: the main thread judges everything itself. Workers start
  // when a list asks for them and stay until the pool is destroyed; one the system refuses to
  // start is never asked for again, and the lists go on with those that did start. cpuCount is
  // the CPUs the process may use, for a caller that has read them already.
  explicit WorkerPool(std::size_t threadCount, std::size_t cpuCount = defaultThreadCount());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The worker threads asked for; 0 when the main thread works alone.
  std::size_t workerCount() const { return workerCount_; }
  // The judges a work must have state for: the workers 0 .. workerCount() - 1 and the main
  // thread, judge workerCount().
  std::size_t judgeCount() const { return workerCount_ + 1; }
  // The threads started so far, 0 to workerCount().
  std::size_t runningCount() const { return threads_.size(); }

  // From a judge: it has opened work that other judges may share through help(), and wakes
  // them; shareClosed, once for each shareOpened and never before it, when nothing of it is
  // left to take.
  void shareOpened();
  void shareClosed();

 private:
  // The list calls, for the ordered pipeline and parallelFor alone.
  friend class OrderedList;
  friend void runOrdered(WorkerPool& pool, OrderedWork& work, std::size_t slotsPerThread);
  friend void runParallel(WorkerPool& pool, RingWork& work, std::size_t count);
  friend struct ListEnd;

  // Main thread only, during a list: starts one more thread, if fewer than workerCount() run
  // and the system has not refused one. False when none was started.
  bool addWorker();

  // Main thread only, in this order: beginList, then offer / isJudged / waitJudged / takeBack
  // as the list goes, then endList, which must come before the next beginList and before `work`
  // goes away.
  void beginList(RingWork& work, std::size_t slotCount);
  // The next item is prepared in its slot; returns its number.
  std::uint64_t offer();
  bool isJudged(std::uint64_t item);
  // Until `item` is judged, the main thread judges the oldest items nobody has taken yet itself,
  // as judge workerCount(); with none left it waits for the workers.
  void waitJudged(std::uint64_t item);
  // The main thread has read the judged `item`, the oldest not yet taken back: its slot may
  // take the item slotCount later.
  void takeBack(std::uint64_t item);
  // Every item not yet judged is abandoned; returns once no worker is judging any more.
  void endList();

  void run(std::stop_token stop, std::size_t worker);
  // Takes the oldest item nobody has taken; empty when there is none.
  std::optional<std::uint64_t> claim();
  // Judges a claimed item as judge `judge` and marks it judged.
  void judgeClaimed(RingWork& work, std::uint64_t item, std::size_t judge);

  const std::size_t workerCount_;
  std::size_t startable_;       // workerCount_, or the threads running once the system refused one
  const std::size_t cpuCount_;  // the CPUs the process may use (defaultThreadCount), at the start
  // Item numbers run on from list to list, so a number from an earlier list never matches.
  std::atomic<std::uint64_t> offered_{0};  // items offered so far
  std::atomic<std::uint64_t> claimed_{0};  // items taken by a judge, or skipped by endList
  std::uint64_t takenBack_ = 0;            // main thread only: items of this list taken back
  std::atomic<std::size_t> busy_{0};       // workers between a claim attempt and its end
  std::atomic<std::size_t> idle_{0};       // workers asleep, waiting for an item
  std::atomic<std::size_t> spinning_{0};   // workers spinning, waiting for an item
  std::atomic<std::uint64_t> waitedItem_{UINT64_MAX};  // the item the main thread waits for
  std::atomic<std::size_t> shared_{0};                 // opened shares with something left
  std::atomic<bool> abandon_{false};
  std::atomic<RingWork*> work_{nullptr};
  std::atomic<std::size_t> slotCount_{0};
  std::atomic<std::uint64_t> firstItem_{0};  // the first item of the current list
  // Per slot: 1 + the item last judged there. Resized only between lists.
  std::unique_ptr<std::atomic<std::uint64_t>[]> judgedItem_;
  std::size_t judgedSlots_ = 0;

  // Sleeping only: the workers wait here for an item, the main thread for an item or for the
  // last busy worker. The counters above are the truth; the lock orders the sleep with it.
  std::mutex lock_;
  std::condition_variable_any workReady_;
  std::condition_variable judgedChanged_;
  std::vector<std::jthread> threads_;  // last: they stop and join before the rest goes away
};

// Ends the pool's list when it goes out of scope, however the scope is left.
struct ListEnd {
  WorkerPool& pool;
  ~ListEnd();
};

}  // namespace primi
