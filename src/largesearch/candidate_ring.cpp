// The ring of the large search: the judges' part of the set-up pass and the trials, and the
// share of the later witnesses (its rules are in the header).
#include "largesearch/candidate_ring.hpp"

#include <memory>
#include <thread>
#include <type_traits>

#include "checks.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {

namespace {

// Storage is given back without destructors.
static_assert(std::is_trivially_destructible_v<JudgeState>);
static_assert(std::is_trivially_destructible_v<PreparedCandidate>);

// The set-up pass of the sequential cycle with the witnesses the main thread drew: clearing
// leaves the witnesses alone, so the draw may come before it.
void setUpFrom(PrimeTestState& test, const PreparedCandidate& prepared) {
  clearTestTables(test);
  test.witnesses = prepared.witnesses;
  test.witnessDigits = prepared.witnessDigits;
  prepareTrials(test, prepared.limbs);
}

// A helper's set-up: what the judge's set-up made and its trials only read (the witnesses, the
// exponent, the Montgomery constants), copied rather than made again.
void setUpFromJudge(PrimeTestState& test, const PrimeTestState& judge) {
  clearTestTables(test);
  test.witnesses = judge.witnesses;
  test.twoExponent = judge.twoExponent;
  test.exponentBits = judge.exponentBits;
  test.montgomery = judge.montgomery;
}

// Trial of witness `index` alone, in tables already set up for the candidate; false as soon as
// the list is abandoned.
bool witnessAlonePasses(PrimeTestState& test, const CandidateLimbs& limbs, int index,
                        const std::atomic<bool>& abandon) {
  clearAccumulator(test.accumulator, limbs.candidate);
  return witnessPasses(test, limbs, index, &abandon);
}

}  // namespace

void JudgeStorageRelease::operator()(JudgeState* tables) const {
  std::allocator<JudgeState>().deallocate(tables, count);
}

void SlotStorageRelease::operator()(PreparedCandidate* slots) const {
  std::allocator<PreparedCandidate>().deallocate(slots, count);
}

void CandidateRing::prepareFor(WorkerPool& pool) {
  pool_ = &pool;
  if (judgeCount_ == pool.judgeCount()) return;
  const std::size_t judgeCount = pool.judgeCount();
  const std::size_t slotCount = orderedSlotCount(pool, RING_SLOTS_PER_WORKER);
  // Everything is allocated here, on the main thread, before anything changes: a failure leaves
  // the ring as it was and reaches the caller.
  const std::size_t slotEntries = slotCount * LANE_COUNT;
  std::unique_ptr<PreparedCandidate, SlotStorageRelease> slots(
      std::allocator<PreparedCandidate>().allocate(slotEntries), SlotStorageRelease{slotEntries});
  std::vector<char> slotBuilt(slotEntries, 0);
  auto batchSizes = std::make_unique<int[]>(slotCount);
  std::unique_ptr<JudgeState, JudgeStorageRelease> judges(
      std::allocator<JudgeState>().allocate(judgeCount), JudgeStorageRelease{judgeCount});
  std::vector<char> built(judgeCount, 0);
  auto openSlots = std::make_unique<std::atomic<std::size_t>[]>(judgeCount);
  for (std::size_t judge = 0; judge < judgeCount; ++judge) openSlots[judge].store(NO_SLOT);
  slots_ = std::move(slots);
  slotBuilt_ = std::move(slotBuilt);
  batchSizes_ = std::move(batchSizes);
  judges_ = std::move(judges);
  built_ = std::move(built);
  openSlots_ = std::move(openSlots);
  slotCount_ = slotCount;
  judgeCount_ = judgeCount;
}

JudgeState& CandidateRing::judgeTables(std::size_t judge) {
  PRIMI_ASSERT(judge < judgeCount_);
  JudgeState* const tables = judges_.get() + judge;
  if (built_[judge] == 0) {
    std::construct_at(tables);
    built_[judge] = 1;
  }
  return *tables;
}

PreparedCandidate& CandidateRing::builtSlot(std::size_t candidate) {
  PRIMI_ASSERT(candidate < slotCount_ * LANE_COUNT);
  PreparedCandidate* const entry = slots_.get() + candidate;
  if (slotBuilt_[candidate] == 0) {
    std::construct_at(entry);
    slotBuilt_[candidate] = 1;
  }
  return *entry;
}

PreparedCandidate& CandidateRing::prepareSlot(std::size_t index) {
  PreparedCandidate& prepared = builtSlot(index * LANE_COUNT);
  batchSizes_[index] = 1;
  prepared.serial = ++prepared_;
  return prepared;
}

PreparedCandidate& CandidateRing::addToSlot(std::size_t index) {
  PRIMI_ASSERT(batchSizes_[index] >= 1 && batchSizes_[index] < LANE_COUNT);
  PreparedCandidate& prepared =
      builtSlot(index * LANE_COUNT + static_cast<std::size_t>(batchSizes_[index]++));
  prepared.serial = ++prepared_;
  return prepared;
}

void CandidateRing::closeShares(PreparedCandidate& prepared, int after) {
  // Past WITNESS_COUNT + 1 every claim comes back empty. Whoever moves nextWitness there first
  // (a claim of exactly WITNESS_COUNT + 1, or this exchange from below it) closes the share.
  if (prepared.nextWitness.exchange(after) <= WITNESS_COUNT + 1) pool_->shareClosed();
}

// Witnesses 2..25 are claimed a batch of the lanes at a time: from 2 in steps of LANE_COUNT the
// claims meet WITNESS_COUNT + 1 exactly, as the closing of a share asks.
static_assert((WITNESS_COUNT - 1) % LANE_COUNT == 0);

void CandidateRing::tryShared(PrimeTestState& test, PreparedCandidate& prepared,
                              const std::atomic<bool>& abandon) {
  while (!prepared.failed.load() && !abandon.load(std::memory_order_relaxed)) {
    const int index = prepared.nextWitness.fetch_add(LANE_COUNT);
    if (index > WITNESS_COUNT) {
      if (index == WITNESS_COUNT + 1) pool_->shareClosed();
      return;
    }
    if (!witnessesPass(test, prepared.limbs, index, LANE_COUNT, &abandon)) {
      prepared.failed.store(true);
      closeShares(prepared, 2 * WITNESS_COUNT);
      return;
    }
  }
}

void CandidateRing::judge(std::size_t judge, std::size_t slot, const std::atomic<bool>& abandon) {
  JudgeState& tables = judgeTables(judge);
  const int count = batchSizes_[slot];
  PreparedCandidate* const batch = slots_.get() + slot * LANE_COUNT;
  std::array<PrimeTestState*, LANE_COUNT> tests{};
  std::array<const CandidateLimbs*, LANE_COUNT> limbs{};
  for (int k = 0; k < count; ++k) {
    // An abandoned candidate is never read; composite keeps it from ever being listed.
    batch[k].verdict = CandidateVerdict::composite;
    setUpFrom(tables.lane(k), batch[k]);
    tests[static_cast<std::size_t>(k)] = &tables.lane(k);
    limbs[static_cast<std::size_t>(k)] = &batch[k].limbs;
  }
  if (abandon.load(std::memory_order_relaxed)) return;
  std::array<bool, LANE_COUNT> passed{};
  if (count == 1) {
    // A first candidate can end in 5 (a typed value ending in 4): composite, no Montgomery form.
    passed[0] =
        tables.test.montgomery.ready && witnessAlonePasses(tables.test, batch[0].limbs, 1, abandon);
  } else {
    firstWitnessesPass(tests, limbs, count, passed, &abandon);
  }
  for (int k = 0; k < count; ++k) {
    if (passed[static_cast<std::size_t>(k)]) {
      shareRest(judge, tables.lane(k), slot * LANE_COUNT + static_cast<std::size_t>(k), abandon);
    }
  }
}

void CandidateRing::shareRest(std::size_t judge, PrimeTestState& test, std::size_t candidate,
                              const std::atomic<bool>& abandon) {
  PreparedCandidate& prepared = slots_.get()[candidate];
  prepared.failed.store(false);
  prepared.nextWitness.store(2);
  pool_->shareOpened();
  if (publishPause != nullptr) publishPause();
  openSlots_[judge].store(candidate);
  prepared.openSerial.store(prepared.serial);
  tryShared(test, prepared, abandon);
  // Abandoned: nobody claims any more; otherwise every witness is taken already.
  closeShares(prepared, 2 * WITNESS_COUNT);
  prepared.openSerial.store(0);
  openSlots_[judge].store(NO_SLOT);
  // A helper's trial takes no longer than the judge's own.
  while (prepared.helpers.load() != 0) std::this_thread::yield();
  if (!prepared.failed.load() && !abandon.load())
    prepared.verdict = CandidateVerdict::probablePrime;
}

bool CandidateRing::help(std::size_t judge, const std::atomic<bool>& abandon) {
  // The oldest candidate with witnesses left: it is the one the main thread waits for first.
  PreparedCandidate* chosen = nullptr;
  std::size_t chosenJudge = 0;
  std::uint64_t chosenSerial = 0;
  for (std::size_t other = 0; other < judgeCount_; ++other) {
    const std::size_t candidate = openSlots_[other].load();
    if (candidate == NO_SLOT) continue;
    PreparedCandidate& prepared = slots_.get()[candidate];
    const std::uint64_t serial = prepared.openSerial.load();
    if (serial == 0 || prepared.nextWitness.load() > WITNESS_COUNT) continue;
    if (chosen == nullptr || serial < chosenSerial) {
      chosen = &prepared;
      chosenJudge = other;
      chosenSerial = serial;
    }
  }
  if (chosen == nullptr) return false;
  // Inside first, then the check: a judge that closes after it waits for this helper, and one
  // that closed before it shows here as a serial no longer open. Still open, the slot was the
  // chosen judge's when it was read, and stays so while this helper is inside.
  chosen->helpers.fetch_add(1);
  const bool stillOpen =
      chosen->openSerial.load() == chosenSerial &&
      openSlots_[chosenJudge].load() == static_cast<std::size_t>(chosen - slots_.get());
  if (stillOpen) {
    PrimeTestState& test = judgeTables(judge).test;
    const auto lane =
        static_cast<int>(static_cast<std::size_t>(chosen - slots_.get()) % LANE_COUNT);
    setUpFromJudge(test, judges_.get()[chosenJudge].lane(lane));
    tryShared(test, *chosen, abandon);
  }
  chosen->helpers.fetch_sub(1);
  return stillOpen;
}

}  // namespace primi
