// The ring of the parallel large search: candidates prepared in order by the main thread,
// judged by the workers, each worker in tables of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/verdict.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Slots per worker. A candidate that passes its first witness shares its other 24 with the idle
// workers, so the oldest candidate is never long in the way and a few slots each keep every
// worker busy; each slot ahead is work thrown away when the list ends.
inline constexpr std::size_t RING_SLOTS_PER_WORKER = 8;

// One candidate as the main thread hands it over: the text and the witnesses that the clock
// and the generator gave it, in candidate order.
struct PreparedCandidate {
  std::string text;  // capacity for the longest candidate, reserved once
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  RandomGenerator generatorAfter;  // the generator once this candidate's witnesses are drawn
  std::uint64_t serial = 0;        // 1, 2, 3, ... in the order the main thread prepares them
  CandidateVerdict verdict = CandidateVerdict::composite;  // written by the worker

  // The later witnesses, once the first has passed, shared by whoever comes: each claims the
  // next one; a failure or the end of the list closes them.
  std::atomic<std::uint64_t> openSerial{0};  // serial while the witnesses are shared, else 0
  std::atomic<int> nextWitness{0};           // the next witness to claim
  std::atomic<int> helpers{0};               // workers other than the judge in its trials
  std::atomic<bool> failed{false};           // a shared witness has failed
};

// What one worker owns: the tables of the rest of the set-up pass and of the trials.
struct JudgeState {
  CandidateLimbs limbs;
  LimbBuffers buffers;
  PrimeTestState test;
};

// The slots and the per-worker tables, allocated with the first parallel list and kept for
// the run; a worker touches only its own JudgeState, the slot it was given and, while helping,
// the shared witnesses of another worker's slot.
class CandidateRing final : public RingWork {
 public:
  // Sizes the ring for the pool's workers; allocates the slots only the first time, and
  // leaves the workers' tables to judgeTables.
  void prepareFor(WorkerPool& pool);
  // The tables of worker `worker`, if it has none yet: made by the worker itself when it
  // first needs them, or beforehand by the thread that will hand the ring to the pool.
  JudgeState& judgeTables(std::size_t worker);
  std::size_t slotCount() const { return slotCount_; }
  // The main thread's hand-over: the slot of the next candidate, with its serial set.
  PreparedCandidate& prepareSlot(std::size_t index);
  const PreparedCandidate& slot(std::size_t index) const { return slots_[index]; }

  // Tests only: run by a judge between counting a share and publishing it, to widen the gap.
  void (*publishPause)() = nullptr;

  void judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) override;
  bool help(std::size_t worker, const std::atomic<bool>& abandon) override;

 private:
  // Claims and tries shared witnesses of `prepared` in `own` tables until none is left, one
  // fails or the list is abandoned.
  void tryShared(JudgeState& own, PreparedCandidate& prepared, const std::atomic<bool>& abandon);
  // Marks the shared witnesses as all taken; the one call that does so first tells the pool.
  void closeShares(PreparedCandidate& prepared, int after);

  static constexpr std::size_t NO_SLOT = SIZE_MAX;
  WorkerPool* pool_ = nullptr;
  std::unique_ptr<PreparedCandidate[]> slots_;
  std::size_t slotCount_ = 0;
  std::uint64_t prepared_ = 0;
  std::size_t judgeCount_ = 0;  // the workers and the main thread
  // Entry w used by judge w only (the main thread is the last), made on its first use: the first
  // touch of a fresh page is dear here, so each worker takes that of its own tables, once, at its
  // first candidate.
  std::vector<std::unique_ptr<JudgeState>> judges_;
  // Per worker: the slot whose witnesses it shares, NO_SLOT when none; read by every helper.
  std::unique_ptr<std::atomic<std::size_t>[]> openSlots_;
};

}  // namespace primi
