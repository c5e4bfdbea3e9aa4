// A fixed pool of worker threads that judge the items of an ordered ring while the main thread
// prepares them and takes the results back in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace primi {

// The work of one list: judging the item that the main thread has prepared in a slot.
class RingWork {
 public:
  // Runs on worker `worker` (0 .. workerCount - 1), which alone touches its own state while it
  // runs. `abandon` turns true when the list no longer needs the result: long work looks at it
  // now and then and may return early with any result.
  virtual void judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) = 0;

 protected:
  ~RingWork() = default;
};

// Items of a list are numbered 0, 1, 2, ... in the order the main thread offers them; item i
// lives in slot i % slotCount, and the main thread offers item i only after it has taken back
// item i - slotCount, so a slot is never written and judged at once. Everything a worker reads
// of a slot is written before offer(), and everything it writes is read after isJudged() or
// waitJudged() has seen the item: the pool's lock orders both.
class WorkerPool {
 public:
  // A count of 1 or less means no worker thread at all: the caller judges everything itself.
  // The threads start with the first list and stay until the pool is destroyed.
  explicit WorkerPool(std::size_t threadCount);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // 0 when the caller must work alone.
  std::size_t workerCount() const { return workerCount_; }

  // Main thread only, in this order: beginList, then offer / isJudged / waitJudged as the list
  // goes, then endList, which must come before the next beginList and before `work` goes away.
  void beginList(RingWork& work, std::size_t slotCount);
  // The next item is prepared in its slot; returns its number.
  std::uint64_t offer();
  bool isJudged(std::uint64_t item);
  void waitJudged(std::uint64_t item);
  // Every item not yet judged is abandoned; returns once no worker is judging any more.
  void endList();

 private:
  void run(std::stop_token stop, std::size_t worker);
  bool judgedLocked(std::uint64_t item) const;

  const std::size_t workerCount_;
  std::mutex lock_;
  std::condition_variable_any workReady_;  // an item offered, or the pool is stopping
  std::condition_variable judgedChanged_;  // an item judged, or a worker gone idle
  RingWork* work_ = nullptr;
  std::size_t slotCount_ = 0;
  std::uint64_t offered_ = 0;  // items offered in this list
  std::uint64_t claimed_ = 0;  // items taken by a worker, or skipped at the end of the list
  std::size_t judging_ = 0;    // workers inside judge()
  std::uint64_t waitedItem_ = UINT64_MAX;  // the item the main thread waits for
  std::vector<std::uint64_t> judgedItem_;  // per slot: 1 + the last item judged there
  std::atomic<bool> abandon_{false};
  std::vector<std::jthread> threads_;  // last: they stop and join before the rest goes away
};

// The worker count for --threads: the hardware's thread count, at least 1.
std::size_t defaultThreadCount();

}  // namespace primi
