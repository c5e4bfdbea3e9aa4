// A fixed pool of worker threads that judge the items of an ordered ring.
#include "workers/worker_pool.hpp"

#include "checks.hpp"

namespace primi {

WorkerPool::WorkerPool(std::size_t threadCount) : workerCount_(threadCount > 1 ? threadCount : 0) {}

WorkerPool::~WorkerPool() {
  abandon_.store(true, std::memory_order_relaxed);
  // Each jthread is asked to stop and joined by its destructor; the stop wakes its wait.
  for (std::jthread& thread : threads_) thread.request_stop();
}

void WorkerPool::beginList(RingWork& work, std::size_t slotCount) {
  PRIMI_ASSERT(workerCount_ > 0 && slotCount > 0);
  std::lock_guard guard(lock_);
  PRIMI_ASSERT(work_ == nullptr && judging_ == 0);
  if (judgedItem_.size() < slotCount) judgedItem_.resize(slotCount);
  for (std::size_t slot = 0; slot < slotCount; ++slot) judgedItem_[slot] = 0;
  work_ = &work;
  slotCount_ = slotCount;
  offered_ = 0;
  claimed_ = 0;
  waitedItem_ = UINT64_MAX;
  abandon_.store(false, std::memory_order_relaxed);
  if (threads_.empty()) {
    threads_.reserve(workerCount_);
    for (std::size_t worker = 0; worker < workerCount_; ++worker) {
      threads_.emplace_back([this, worker](std::stop_token stop) { run(stop, worker); });
    }
  }
}

std::uint64_t WorkerPool::offer() {
  std::uint64_t item = 0;
  {
    std::lock_guard guard(lock_);
    PRIMI_ASSERT(work_ != nullptr);
    item = offered_++;
  }
  workReady_.notify_one();
  return item;
}

bool WorkerPool::judgedLocked(std::uint64_t item) const {
  return judgedItem_[item % slotCount_] == item + 1;
}

bool WorkerPool::isJudged(std::uint64_t item) {
  std::lock_guard guard(lock_);
  PRIMI_ASSERT(item < offered_);
  return judgedLocked(item);
}

void WorkerPool::waitJudged(std::uint64_t item) {
  std::unique_lock guard(lock_);
  PRIMI_ASSERT(item < offered_);
  waitedItem_ = item;
  judgedChanged_.wait(guard, [&] { return judgedLocked(item); });
  waitedItem_ = UINT64_MAX;
}

void WorkerPool::endList() {
  std::unique_lock guard(lock_);
  abandon_.store(true, std::memory_order_relaxed);
  claimed_ = offered_;  // what nobody has taken yet is never taken
  judgedChanged_.wait(guard, [&] { return judging_ == 0; });
  work_ = nullptr;
}

void WorkerPool::run(std::stop_token stop, std::size_t worker) {
  std::unique_lock guard(lock_);
  for (;;) {
    if (!workReady_.wait(guard, stop, [&] { return claimed_ < offered_; })) return;
    const std::uint64_t item = claimed_++;
    const std::size_t slot = item % slotCount_;
    RingWork& work = *work_;
    ++judging_;
    guard.unlock();
    work.judge(worker, slot, abandon_);
    guard.lock();
    --judging_;
    judgedItem_[slot] = item + 1;
    // Only the main thread waits on this: for its next item, or for the last worker at the end.
    if (waitedItem_ == item || (judging_ == 0 && abandon_.load(std::memory_order_relaxed))) {
      judgedChanged_.notify_one();
    }
  }
}

std::size_t defaultThreadCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

}  // namespace primi
