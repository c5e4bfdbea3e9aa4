// The ring of the parallel large search: candidates prepared in order by the main thread,
// judged by the workers, each worker in tables of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/verdict.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Slots per worker. A prime holds its worker for 25 trials while the others judge composites,
// mostly at one trial each, so the ring must reach well past the oldest candidate to keep
// every worker busy.
inline constexpr std::size_t RING_SLOTS_PER_WORKER = 64;

// One candidate as the main thread hands it over: the text and the witnesses that the clock
// and the generator gave it, in candidate order.
struct PreparedCandidate {
  std::string text;  // capacity for the longest candidate, reserved once
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  RandomGenerator generatorAfter;  // the generator once this candidate's witnesses are drawn
  CandidateVerdict verdict = CandidateVerdict::Composite;  // written by the worker
};

// What one worker owns: the tables of the rest of the set-up pass and of the trials.
struct JudgeState {
  CandidateLimbs limbs;
  LimbBuffers buffers;
  PrimeTestState test;
};

// The slots and the per-worker tables, allocated with the first parallel list and kept for
// the run; a worker touches only its own JudgeState and the slot it was given.
class CandidateRing : public RingWork {
 public:
  // Sizes the ring for `workers` workers; allocates only the first time.
  void prepareFor(std::size_t workers);
  std::size_t slotCount() const { return slots_.size(); }
  PreparedCandidate& slot(std::size_t index) { return slots_[index]; }

  void judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) override;

 private:
  std::vector<PreparedCandidate> slots_;
  std::vector<std::unique_ptr<JudgeState>> judges_;
};

}  // namespace primi
