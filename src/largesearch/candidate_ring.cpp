// The ring of the parallel large search: the workers' part of the set-up pass and the trials.
#include "largesearch/candidate_ring.hpp"

#include <optional>

#include "checks.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"

namespace primi {

void CandidateRing::prepareFor(std::size_t workers) {
  PRIMI_ASSERT(workers > 0);
  if (judges_.size() == workers) return;
  slots_.resize(workers * RING_SLOTS_PER_WORKER);
  // One more digit than the longest start: stepping may carry into a new top digit.
  for (PreparedCandidate& prepared : slots_) prepared.text.reserve(MAX_START_DIGITS + 1);
  judges_.clear();
  for (std::size_t worker = 0; worker < workers; ++worker) {
    judges_.push_back(std::make_unique<JudgeState>());
  }
}

// The set-up pass of the sequential cycle with the witnesses the main thread drew: clearing
// leaves the witnesses alone, so the draw may come before it.
void CandidateRing::judge(std::size_t worker, std::size_t slot, const std::atomic<bool>& abandon) {
  JudgeState& own = *judges_[worker];
  PreparedCandidate& prepared = slots_[slot];
  setUpCandidateLimbs(own.limbs, own.buffers, prepared.text);
  clearTestTables(own.test);
  own.test.witnesses = prepared.witnesses;
  own.test.witnessDigits = prepared.witnessDigits;
  prepareTrials(own.test, own.limbs);
  const std::optional<CandidateVerdict> verdict = testCandidate(own.test, own.limbs, abandon);
  // An abandoned candidate is never read; composite keeps it from ever being printed.
  prepared.verdict = verdict.value_or(CandidateVerdict::Composite);
}

}  // namespace primi
