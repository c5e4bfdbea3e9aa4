// The ring of the parallel large search: the workers' part of the set-up pass and the trials.
//
// A judge sets up its candidate and tries the first witness. Most candidates fail there. One
// that passes opens its witnesses 2..25: the judge and any idle worker (help) claim them one by
// one from nextWitness, each in its own tables after a set-up of its own from the text. The
// verdict is the sequential one: probable prime when all 25 pass, composite when any fails,
// since each trial depends only on the candidate and its witness. The judge closes the slot,
// waits until no helper is inside, and only then lets the pool mark the candidate judged, so
// the main thread reuses a slot only when nobody reads it any more.
#include "largesearch/candidate_ring.hpp"

#include <thread>

#include "checks.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {

namespace {

// The set-up pass of the sequential cycle with the witnesses the main thread drew: clearing
// leaves the witnesses alone, so the draw may come before it.
void setUpFrom(JudgeState& own, const PreparedCandidate& prepared) {
  setUpCandidateLimbs(own.limbs, own.buffers, prepared.text);
  clearTestTables(own.test);
  own.test.witnesses = prepared.witnesses;
  own.test.witnessDigits = prepared.witnessDigits;
  prepareTrials(own.test, own.limbs);
}

// Trial of witness `index` alone, in tables already set up for the candidate; false as soon as
// the list is abandoned.
bool witnessAlonePasses(PrimeTestState& test, const CandidateLimbs& limbs, int index,
                        const std::atomic<bool>& abandon) {
  clearAccumulator(test.accumulator, limbs.candidate);
  return witnessPasses(test, limbs, index, &abandon);
}

}  // namespace

void CandidateRing::prepareFor(WorkerPool& pool) {
  pool_ = &pool;
  if (judgeCount_ == pool.judgeCount()) return;
  // The main thread judges too, as the last judge.
  judgeCount_ = pool.judgeCount();
  slotCount_ = orderedSlotCount(pool, RING_SLOTS_PER_WORKER);
  slots_ = std::make_unique<PreparedCandidate[]>(slotCount_);
  // One more digit than the longest start: stepping may carry into a new top digit.
  for (std::size_t i = 0; i < slotCount_; ++i) slots_[i].text.reserve(MAX_START_DIGITS + 1);
  judges_.clear();
  judges_.resize(judgeCount_);
  openSlots_ = std::make_unique<std::atomic<std::size_t>[]>(judgeCount_);
  for (std::size_t worker = 0; worker < judgeCount_; ++worker) openSlots_[worker].store(NO_SLOT);
}

JudgeState& CandidateRing::judgeTables(std::size_t worker) {
  PRIMI_ASSERT(worker < judges_.size());
  if (judges_[worker] == nullptr) judges_[worker] = std::make_unique<JudgeState>();
  return *judges_[worker];
}

PreparedCandidate& CandidateRing::prepareSlot(std::size_t index) {
  PreparedCandidate& prepared = slots_[index];
  prepared.serial = ++prepared_;
  return prepared;
}

void CandidateRing::closeShares(PreparedCandidate& prepared, int after) {
  // Past WITNESS_COUNT + 1 every claim comes back empty. Whoever moves nextWitness there first
  // (a claim of exactly WITNESS_COUNT + 1, or this exchange from below it) closes the share.
  if (prepared.nextWitness.exchange(after) <= WITNESS_COUNT + 1) pool_->shareClosed();
}

void CandidateRing::tryShared(JudgeState& own, PreparedCandidate& prepared,
                              const std::atomic<bool>& abandon) {
  while (!prepared.failed.load() && !abandon.load(std::memory_order_relaxed)) {
    const int index = prepared.nextWitness.fetch_add(1);
    if (index > WITNESS_COUNT) {
      if (index == WITNESS_COUNT + 1) pool_->shareClosed();
      return;
    }
    if (!witnessAlonePasses(own.test, own.limbs, index, abandon)) {
      prepared.failed.store(true);
      closeShares(prepared, 2 * WITNESS_COUNT);
      return;
    }
  }
}

void CandidateRing::judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) {
  JudgeState& own = judgeTables(worker);
  PreparedCandidate& prepared = slots_[slot];
  // An abandoned candidate is never read; composite keeps it from ever being printed.
  prepared.verdict = CandidateVerdict::composite;
  setUpFrom(own, prepared);
  // A first candidate can end in 5 (a typed value ending in 4): composite, no Montgomery form.
  if (!own.test.montgomery.ready || abandon.load(std::memory_order_relaxed)) return;
  if (!witnessAlonePasses(own.test, own.limbs, 1, abandon)) return;
  prepared.failed.store(false);
  prepared.nextWitness.store(2);
  // Counted before it is published: a helper that finds it open may close it at once.
  pool_->shareOpened();
  if (publishPause) publishPause();
  openSlots_[worker].store(slot);
  prepared.openSerial.store(prepared.serial);
  tryShared(own, prepared, abandon);
  // Abandoned: nobody claims any more; otherwise every witness is taken already.
  closeShares(prepared, 2 * WITNESS_COUNT);
  prepared.openSerial.store(0);
  openSlots_[worker].store(NO_SLOT);
  // A helper's trial takes no longer than the judge's own.
  while (prepared.helpers.load() != 0) std::this_thread::yield();
  if (!prepared.failed.load() && !abandon.load())
    prepared.verdict = CandidateVerdict::probablePrime;
}

bool CandidateRing::help(std::size_t worker, const std::atomic<bool>& abandon) {
  // The oldest candidate with witnesses left: it is the one the main thread waits for first.
  PreparedCandidate* chosen = nullptr;
  std::uint64_t chosenSerial = 0;
  for (std::size_t judge = 0; judge < judgeCount_; ++judge) {
    const std::size_t slot = openSlots_[judge].load();
    if (slot == NO_SLOT) continue;
    PreparedCandidate& prepared = slots_[slot];
    const std::uint64_t serial = prepared.openSerial.load();
    if (serial == 0 || prepared.nextWitness.load() > WITNESS_COUNT) continue;
    if (chosen == nullptr || serial < chosenSerial) {
      chosen = &prepared;
      chosenSerial = serial;
    }
  }
  if (chosen == nullptr) return false;
  // Inside first, then the check: a judge that closes after it waits for this helper, and one
  // that closed before it shows here as a serial no longer open.
  chosen->helpers.fetch_add(1);
  const bool stillOpen = chosen->openSerial.load() == chosenSerial;
  if (stillOpen) {
    JudgeState& own = judgeTables(worker);
    setUpFrom(own, *chosen);
    tryShared(own, *chosen, abandon);
  }
  chosen->helpers.fetch_sub(1);
  return stillOpen;
}

}  // namespace primi
