// The ordered pipeline of a list: the main thread prepares items in order, any thread judges
// them, the main thread takes them back in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "workers/worker_pool.hpp"

namespace primi {

class OrderedList;

// The work of one ordered list. An item may be one candidate or a batch of them: the pipeline
// knows only slots. prepare and takeBack run on the main thread, judge and help on any judge
// (see RingWork); the pipeline hands a slot to prepare only once the item before it in that slot
// is taken back, and to takeBack only once its item is judged.
class OrderedWork : public RingWork {
 public:
  // Writes the next item into `slot`; false when there is no further item (the list then ends
  // once every item out is taken back).
  virtual bool prepare(std::size_t slot, OrderedList& list) = 0;
  // Reads the judged item of `slot`, the oldest not yet taken back; false ends the list: every
  // later item is abandoned.
  virtual bool takeBack(std::size_t slot) = 0;
  // About how many items past those taken back the list can still use: a guess that only sizes
  // the window, which grows no further (a short list then keeps few threads busy for nothing).
  virtual std::uint64_t usefulItems() const { return UINT64_MAX; }

 protected:
  ~OrderedWork() = default;
};

// An item count for usefulItems from an estimate: at least one, at most UINT64_MAX.
std::uint64_t windowFor(double items);

// The slots a work must have for a pipeline on `pool` that gives each thread slotsPerThread.
std::size_t orderedSlotCount(const WorkerPool& pool, std::size_t slotsPerThread);

// Runs one list of `work` on `pool` until prepare has no item left and every item is taken
// back, or takeBack ends it. The window of items ahead of the oldest starts at one item and
// grows by slotsPerThread only when the main thread would otherwise wait and the work can use
// more items, first up to the threads already running, then by starting one more: a short list
// neither starts threads nor prepares items it cannot use. Without a worker (none asked for, or
// none the system would start), the window stays at one item and the main thread judges it:
// prepare, judge, takeBack in turn, as a search without threads would.
void runOrdered(WorkerPool& pool, OrderedWork& work, std::size_t slotsPerThread);

// The state of one list in the pipeline, main thread only; prepare may use it.
class OrderedList {
 public:
  // Returns once every item offered so far is judged (their takeBack still comes later, in
  // order): for a prepare about to change what the judges read.
  void judgeEverythingOut();

 private:
  friend void runOrdered(WorkerPool& pool, OrderedWork& work, std::size_t slotsPerThread);
  OrderedList(WorkerPool& pool, std::size_t slotsPerThread, std::size_t slotCount);
  // The list's loop, and the end: what is not taken back is abandoned.
  void run(OrderedWork& work);
  // The window is full and its oldest item not judged: more room, or the wait.
  void growOrWait(const OrderedWork& work);

  WorkerPool& pool_;
  const std::size_t slotsPerThread_;
  const std::size_t slotCount_;
  std::uint64_t offered_ = 0;
  std::uint64_t next_ = 0;     // the oldest item not yet taken back
  std::uint64_t window_ = 1;   // items offered ahead of next_ at most
  std::size_t threadsIn_ = 0;  // the workers whose slots the window holds; one item for none
};

}  // namespace primi
