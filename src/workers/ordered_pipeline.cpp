// The ordered pipeline: the window, the ramp of thread starts, the waits, the end of a list.
#include "workers/ordered_pipeline.hpp"

#include <algorithm>

#include "checks.hpp"

namespace primi {

std::uint64_t windowFor(double items) {
  if (!(items < 1.8e19)) return UINT64_MAX;
  return items < 1 ? 1 : static_cast<std::uint64_t>(items) + 1;
}

std::size_t orderedSlotCount(const WorkerPool& pool, std::size_t slotsPerThread) {
  return slotsPerThread * std::max<std::size_t>(pool.workerCount(), 1);
}

void runOrdered(WorkerPool& pool, OrderedWork& work, std::size_t slotsPerThread) {
  PRIMI_ASSERT(slotsPerThread > 0);
  OrderedList list(pool, slotsPerThread, orderedSlotCount(pool, slotsPerThread));
  pool.beginList(work, list.slotCount_);
  // Also when prepare or takeBack throws: no judge may go on with the work once it is gone.
  const ListEnd end{pool};
  list.run(work);
}

OrderedList::OrderedList(WorkerPool& pool, std::size_t slotsPerThread, std::size_t slotCount)
    : pool_(pool), slotsPerThread_(slotsPerThread), slotCount_(slotCount) {}

void OrderedList::run(OrderedWork& work) {
  bool exhausted = false;  // prepare has said there is nothing more
  for (;;) {
    // Every item judged in order is taken back at once, so a result is read as soon as every
    // earlier one is; then the window is topped up by one item, and this thread waits only
    // when the window is full.
    if (next_ < offered_ && pool_.isJudged(next_)) {
      const std::size_t slot = next_ % slotCount_;
      pool_.takeBack(next_);
      ++next_;
      if (!work.takeBack(slot)) return;
      continue;
    }
    if (exhausted && next_ == offered_) return;
    if (exhausted) {
      pool_.waitJudged(next_);
      continue;
    }
    if (offered_ == next_ + window_) {
      growOrWait(work);
      continue;
    }
    if (!work.prepare(offered_ % slotCount_, *this)) {
      exhausted = true;
      continue;
    }
    pool_.offer();
    ++offered_;
  }
}

void OrderedList::growOrWait(const OrderedWork& work) {
  // The window grows only while it is full, so by the time it holds the slots of every running
  // thread the next thread is wanted.
  if (window_ < work.usefulItems() && (threadsIn_ < pool_.runningCount() || pool_.addWorker())) {
    ++threadsIn_;
    window_ = slotsPerThread_ * threadsIn_;
    return;
  }
  pool_.waitJudged(next_);
}

void OrderedList::judgeEverythingOut() {
  for (std::uint64_t out = next_; out < offered_; ++out) pool_.waitJudged(out);
}

}  // namespace primi
