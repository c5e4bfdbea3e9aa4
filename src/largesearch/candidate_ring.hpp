// The ring of the large search: candidates prepared in order by the main thread, judged by any
// judge of the pool, each judge in tables of its own, the later witnesses of a candidate shared.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "limbs/lane_montgomery.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/verdict.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Slots per thread. A candidate that passes its first witness shares its other 24 with the idle
// judges, so the oldest candidate is never long in the way and a few slots each keep every
// thread busy; each slot ahead is work thrown away when the list ends.
inline constexpr std::size_t RING_SLOTS_PER_WORKER = 8;

// One candidate as the main thread hands it over: its limbs and the witnesses that the clock
// and the generator gave it, in candidate order.
struct PreparedCandidate {
  CandidateLimbs limbs;
  WitnessSlots witnesses;
  WitnessSlots witnessDigits;
  RandomGenerator generatorAfter;  // the generator once this candidate's witnesses are drawn
  std::uint64_t serial = 0;        // 1, 2, 3, ... in the order the main thread prepares them
  CandidateVerdict verdict = CandidateVerdict::composite;  // written by the judge

  // The share of witnesses 2..25, once the first has passed (see CandidateRing).
  std::atomic<std::uint64_t> openSerial{0};  // serial while the witnesses are shared, else 0
  std::atomic<int> nextWitness{0};           // the next witness to claim
  std::atomic<int> helpers{0};               // judges other than its own inside its share
  std::atomic<bool> failed{false};           // a shared witness has failed
};

// What one judge owns: the tables of its trials, one per candidate of a batch.
struct JudgeState {
  PrimeTestState test;  // the batch's first candidate
  std::array<PrimeTestState, LANE_COUNT - 1> later;

  PrimeTestState& lane(int k) { return k == 0 ? test : later[static_cast<std::size_t>(k - 1)]; }
  const PrimeTestState& lane(int k) const {
    return k == 0 ? test : later[static_cast<std::size_t>(k - 1)];
  }
};

// Gives back the storage of `count` judges' tables (they need no destructor).
struct JudgeStorageRelease {
  std::size_t count = 0;
  void operator()(JudgeState* tables) const;
};
struct SlotStorageRelease {
  std::size_t count = 0;
  void operator()(PreparedCandidate* slots) const;
};

// The slots and the judges' tables, made by the main thread with the first list (and again
// when the pool's judge count changes); a judge touches only its own JudgeState, the slot it was
// given and, while helping, the share of another judge's slot.
//
// A slot holds a batch of one to LANE_COUNT candidates. Its judge sets every one up and tries
// their witnesses 1 side by side in the lanes of one power; most candidates fail there. Each that
// passes is then shared in turn, in batch order:
//  - The judge counts the share with the pool (shareOpened) before it publishes it (its slot in
//    openSlots_, then openSerial = serial): whoever sees it open finds it counted.
//  - Every witness is claimed once, in batches of LANE_COUNT (2..9, 10..17, 18..25) by a
//    fetch_add of nextWitness, by the judge or a helper, and tried in the lanes of one power; the
//    share is closed, and the count given back (shareClosed) exactly once, by whoever first moves
//    nextWitness past WITNESS_COUNT + 1: the claim of WITNESS_COUNT + 1, or the exchange of
//    closeShares on a failure or an abandoned list.
//  - A helper announces itself (helpers + 1) before it checks that openSerial still names the
//    candidate it chose, and leaves (helpers - 1) after its last trial; the judge withdraws the
//    share (openSerial = 0, its openSlots_ entry) and waits for helpers to be 0 before it writes
//    the verdict. So the slot, and the judge's tables that a helper copies its constants from,
//    stay untouched while a helper is inside, and the main thread reuses the slot only once the
//    pool has seen the candidate judged.
//  - The verdict is that of the 25 trials in order: each trial depends only on the candidate and
//    its witness, so the candidate is prime when all pass and composite when any fails.
class CandidateRing final {
 public:
  // Sizes the ring and the judges' tables for the pool (its ordered slot count); allocates only
  // when the judge count changes.
  void prepareFor(WorkerPool& pool);
  // The tables of judge `judge`, built in their storage at the first call: by the judge itself
  // when it first needs them (so that it is the one to touch their pages), or beforehand.
  JudgeState& judgeTables(std::size_t judge);
  std::size_t slotCount() const { return slotCount_; }
  // The main thread's hand-over: the slot's batch begun anew with the next candidate, its
  // serial set; addToSlot puts the next candidate after it in the same batch.
  PreparedCandidate& prepareSlot(std::size_t index);
  PreparedCandidate& addToSlot(std::size_t index);
  int batchSize(std::size_t index) const { return batchSizes_[index]; }
  // Candidate k of the slot's batch.
  const PreparedCandidate& slot(std::size_t index, int k = 0) const {
    return slots_.get()[index * LANE_COUNT + static_cast<std::size_t>(k)];
  }

  // Tests only: run by a judge between counting a share and publishing it, to widen the gap.
  void (*publishPause)() = nullptr;

  // The pool's RingWork calls, for the ordered list that drives the ring.
  void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>& abandon);
  bool help(std::size_t judge, const std::atomic<bool>& abandon);

 private:
  // Claims and tries shared witnesses of `prepared` in `test` until none is left, one fails or
  // the list is abandoned.
  void tryShared(PrimeTestState& test, PreparedCandidate& prepared,
                 const std::atomic<bool>& abandon);
  // Marks the shared witnesses as all taken; the one call that does so first tells the pool.
  void closeShares(PreparedCandidate& prepared, int after);
  // Shares witnesses 2..25 of candidate `candidate` (its index in slots_), which passed witness 1
  // in `test`, until they are tried, and writes its verdict.
  void shareRest(std::size_t judge, PrimeTestState& test, std::size_t candidate,
                 const std::atomic<bool>& abandon);

  static constexpr std::size_t NO_SLOT = SIZE_MAX;
  WorkerPool* pool_ = nullptr;
  // LANE_COUNT candidates per slot, those of slot s at s LANE_COUNT ..; the batch's size in
  // batchSizes_[s]. Storage only, each entry built by the main thread when it is first prepared,
  // so that the pages of slots a short list never reaches are never touched.
  // Returns entry `candidate`, built at its first use.
  PreparedCandidate& builtSlot(std::size_t candidate);
  std::unique_ptr<PreparedCandidate, SlotStorageRelease> slots_;
  std::vector<char> slotBuilt_;
  std::unique_ptr<int[]> batchSizes_;
  std::size_t slotCount_ = 0;
  std::uint64_t prepared_ = 0;
  std::size_t judgeCount_ = 0;  // the workers and the main thread
  // Storage for every judge's tables, allocated by the main thread; entry j built and used by
  // judge j only (the main thread is the last), flagged in built_[j].
  std::unique_ptr<JudgeState, JudgeStorageRelease> judges_;
  std::vector<char> built_;
  // Per judge: the candidate (index in slots_) whose witnesses it shares, NO_SLOT when none; read
  // by every helper.
  std::unique_ptr<std::atomic<std::size_t>[]> openSlots_;
};

}  // namespace primi
