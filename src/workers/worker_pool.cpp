// A fixed pool of worker threads that judge the items of an ordered ring.
//
// The hand-over runs on atomic counters; the lock and the condition variables serve only to
// sleep. Each sleeper announces itself in an atomic (idle_, waitedItem_, abandon_) and then
// checks the counters again under the lock; the other side changes the counters first and then
// looks at the announcement, taking the lock before it notifies. With sequentially consistent
// atomics one of the two always sees the other, so no wake-up is lost. A new item wakes a
// sleeper only when no worker spins: a spinner sees the item before it gives up, or else goes
// through the same check under the lock before it sleeps.
#include "workers/worker_pool.hpp"

#include <pthread.h>

#include <csignal>
#include <new>
#include <system_error>

#include "checks.hpp"
#include "workers/thread_placement.hpp"

namespace primi {

namespace {

// Rounds of yielding before a thread goes to sleep: when items are short, the next one is
// usually there long before a sleeper would be woken, and every sleeper costs the main thread a
// wake-up call per item it offers (BENCHMARKS.md has the rounds tried).
constexpr int SPIN_ROUNDS = 2000;

template <typename Ready>
bool spinUntil(Ready ready) {
  for (int round = 0; round < SPIN_ROUNDS; ++round) {
    if (ready()) return true;
    std::this_thread::yield();
  }
  return ready();
}

// Signals sent to the process (Ctrl-C, SIGTERM, a resize, a continue) are left to the main
// thread, whose key reader waits for them and redraws or restores the terminal; a worker only
// computes. The faults a worker's own code can raise stay open to their handlers.
void leaveSignalsToTheMainThread() {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
    sigdelset(&blocked, fault);
  }
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  // The name shows in top -H and /proc, beside the main thread's "primi".
  pthread_setname_np(pthread_self(), "primi-worker");
}

}  // namespace

WorkerPool::WorkerPool(std::size_t threadCount, std::size_t cpuCount)
    : workerCount_(threadCount > 1 ? threadCount - 1 : 0),
      startable_(workerCount_),
      cpuCount_(cpuCount) {}

WorkerPool::~WorkerPool() {
  abandon_.store(true);
  // Each jthread is asked to stop and joined by its destructor; the stop wakes its wait.
  for (std::jthread& thread : threads_) thread.request_stop();
}

void WorkerPool::beginList(RingWork& work, std::size_t slotCount) {
  PRIMI_ASSERT(slotCount > 0);
  PRIMI_ASSERT(work_.load() == nullptr && claimed_.load() == offered_.load());
  if (judgedSlots_ < slotCount) {
    // No worker holds an item between lists, so none can be reading the old table.
    judgedItem_ = std::make_unique<std::atomic<std::uint64_t>[]>(slotCount);
    judgedSlots_ = slotCount;
  }
  for (std::size_t slot = 0; slot < judgedSlots_; ++slot) judgedItem_[slot].store(0);
  firstItem_ = offered_.load();
  takenBack_ = 0;
  slotCount_.store(slotCount);
  abandon_.store(false);
  work_.store(&work);
}

bool WorkerPool::addWorker() {
  if (threads_.size() >= startable_) return false;
  const std::size_t worker = threads_.size();
  // A thread the system refuses (a process limit, no memory for its stack) is not asked for
  // again: the list goes on with the threads that run, the main thread alone if none does.
  try {
    threads_.reserve(workerCount_);
    threads_.push_back(startThreadAway([this, worker](std::stop_token stop) {
      leaveSignalsToTheMainThread();
      run(stop, worker);
    }));
  } catch (const std::system_error&) {
    startable_ = threads_.size();
    return false;
  } catch (const std::bad_alloc&) {
    startable_ = threads_.size();
    return false;
  }
  return true;
}

std::uint64_t WorkerPool::offer() {
  PRIMI_ASSERT(offered_.load() - firstItem_ < takenBack_ + slotCount_.load());
  const std::uint64_t item = offered_.fetch_add(1);
  // A spinning worker takes the item: a sleeper is woken only when none spins.
  if (idle_.load() > 0 && spinning_.load() == 0) {
    { std::lock_guard guard(lock_); }
    workReady_.notify_one();
  }
  return item - firstItem_;
}

bool WorkerPool::isJudged(std::uint64_t item) {
  const std::uint64_t global = firstItem_ + item;
  PRIMI_ASSERT(global < offered_.load());
  return judgedItem_[item % slotCount_.load()].load() == global + 1;
}

void WorkerPool::waitJudged(std::uint64_t item) {
  // The main thread computes as one of the pool's threads while it waits: with one thread per
  // core, none of them has to share a core, and this thread, which prints the lines, never waits
  // for one (a thread that yields its core to a busy worker gets it back only much later).
  // It takes what a worker would: a share of work under way first, then the oldest item.
  RingWork* const work = work_.load();
  while (!isJudged(item)) {
    if (shared_.load() > 0 && work->help(workerCount_, abandon_)) continue;
    if (const std::optional<std::uint64_t> claimed = claim()) {
      judgeClaimed(*work, *claimed, workerCount_);
      continue;
    }
    // Every item is taken (only this thread offers more): the workers have the rest.
    if (!spinUntil([&] { return isJudged(item) || shared_.load() > 0; })) break;
  }
  if (isJudged(item)) return;
  waitedItem_.store(firstItem_ + item);
  {
    std::unique_lock guard(lock_);
    judgedChanged_.wait(guard, [&] { return isJudged(item); });
  }
  waitedItem_.store(UINT64_MAX);
}

void WorkerPool::takeBack(std::uint64_t item) {
  PRIMI_ASSERT(item == takenBack_ && isJudged(item));
  takenBack_ = item + 1;
}

void WorkerPool::endList() {
  abandon_.store(true);
  // What nobody has taken yet is never taken: claimed_ catches up with offered_.
  const std::uint64_t offered = offered_.load();
  std::uint64_t claimed = claimed_.load();
  while (claimed < offered && !claimed_.compare_exchange_weak(claimed, offered)) {
  }
  {
    std::unique_lock guard(lock_);
    judgedChanged_.wait(guard, [&] { return busy_.load() == 0; });
  }
  work_.store(nullptr);
}

void WorkerPool::shareOpened() {
  shared_.fetch_add(1);
  if (idle_.load() > 0 && spinning_.load() == 0) {
    { std::lock_guard guard(lock_); }
    workReady_.notify_all();
  }
}

void WorkerPool::shareClosed() {
  [[maybe_unused]] const std::size_t before = shared_.fetch_sub(1);
  PRIMI_ASSERT(before > 0);
}

std::optional<std::uint64_t> WorkerPool::claim() {
  std::uint64_t claimed = claimed_.load();
  while (claimed < offered_.load()) {
    if (claimed_.compare_exchange_weak(claimed, claimed + 1)) return claimed;
  }
  return std::nullopt;
}

void WorkerPool::judgeClaimed(RingWork& work, std::uint64_t item, std::size_t judge) {
  const std::size_t slot = (item - firstItem_.load()) % slotCount_.load();
  work.judge(judge, slot, abandon_);
  judgedItem_[slot].store(item + 1);
}

void WorkerPool::run(std::stop_token stop, std::size_t worker) {
  // The main thread and the workers before this one take the first CPUs.
  const bool spins = worker + 1 < cpuCount_;
  const auto workWaits = [&] { return claimed_.load() < offered_.load() || shared_.load() > 0; };
  while (!stop.stop_requested()) {
    // busy_ counts this worker before it may claim, so endList cannot miss a claimed item; and
    // once endList has seen busy_ at 0, abandon_ is seen here and the list's work is left alone.
    busy_.fetch_add(1);
    RingWork* const work = abandon_.load() ? nullptr : work_.load();
    // A share of work under way comes first: it is older than any item not yet taken.
    if (work != nullptr && !(shared_.load() > 0 && work->help(worker, abandon_))) {
      if (const std::optional<std::uint64_t> item = claim()) {
        judgeClaimed(*work, *item, worker);
        if (waitedItem_.load() == *item) {
          { std::lock_guard guard(lock_); }
          judgedChanged_.notify_one();
        }
      }
    }
    if (busy_.fetch_sub(1) == 1 && abandon_.load()) {
      { std::lock_guard guard(lock_); }
      judgedChanged_.notify_one();
    }
    // Spinning pays only for a thread with a CPU of its own: one beyond the CPUs that spins
    // takes the time of one that computes.
    if (spins) {
      spinning_.fetch_add(1);
      const bool woken = spinUntil([&] { return workWaits() || stop.stop_requested(); });
      spinning_.fetch_sub(1);
      if (woken) continue;
    }
    std::unique_lock guard(lock_);
    idle_.fetch_add(1);
    workReady_.wait(guard, stop, workWaits);
    idle_.fetch_sub(1);
  }
}

ListEnd::~ListEnd() {
  pool.endList();
}

}  // namespace primi
