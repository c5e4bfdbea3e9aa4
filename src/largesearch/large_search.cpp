// The candidate cycle of the large search: set up, judge, report, step.
#include "largesearch/large_search.hpp"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "checks.hpp"
#include "largesearch/sieve_start.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limits.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "smallprimes/small_primes.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {

namespace {

// Steps the main thread's candidate and its sieve, and carries the limbs; a new digit count,
// which may want another limb width, regroups them.
void stepMainCandidate(LargeSearchState& state) {
  CandidateLimbs& limbs = state.limbs;
  advanceSieve(state.sieve, stepCandidate(limbs.candidate, limbs.limbBase));
  carryCandidateLimbs(limbs.candidate, limbs.limbBase);
  if (candidateDigitCount(limbs.candidate, limbs.limbWidth) != limbs.digitCount) {
    regroupCandidateLimbs(limbs);
  }
}

// The candidates of a list of `digitCount` digits that pass the sieve of `bound` per prime among
// them: the odd numbers per prime, ln(N) / 2, times the odd numbers with no prime factor below
// the bound, 2 e^-gamma / ln(bound) by Mertens' theorem.
double trialsPerPrime(int digitCount, std::uint64_t bound) {
  constexpr double LN_10 = 2.302585092994046;
  constexpr double TWICE_E_TO_MINUS_GAMMA = 1.1229189670836;
  return 0.5 * digitCount * LN_10 * TWICE_E_TO_MINUS_GAMMA / std::log(static_cast<double>(bound));
}

// One list as the ordered pipeline runs it. From the first candidate on, every candidate reads
// the clock and moves the generator on by its witness draw, in candidate order, as a search that
// set up every candidate in full would: a prime factor below the sieve's bound settles the
// verdict, composite, and the rest of the set-up pass, the witnesses themselves included, which
// nothing after it reads, is left out for such a candidate. The others are handed over, in
// limbs, with their witnesses.
class LargeList final : public OrderedWork {
 public:
  LargeList(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
            double requestedCount, double trialsPerPrime, int batch)
      : sink_(sink),
        clockSeconds_(clockSeconds),
        state_(state),
        requestedCount_(requestedCount),
        trialsPerPrime_(trialsPerPrime),
        batch_(batch) {}

  bool prepare(std::size_t slot, OrderedList&) override {
    // A batch of survivors of one digit count, so of one limb count; it closes before the first
    // clock reading of a candidate that would not fit.
    int count = 0;
    int digitCount = 0;
    for (;;) {
      if (count == batch_ || (count > 0 && state_.limbs.digitCount != digitCount)) return true;
      const float clockReading = clockSeconds_();
      if (candidateHasSmallFactor(state_.sieve)) {
        skipWitnesses(state_.skippedDraws, state_.generator, clockReading);
        stepMainCandidate(state_);
        continue;
      }
      PreparedCandidate& prepared =
          count == 0 ? state_.ring.prepareSlot(slot) : state_.ring.addToSlot(slot);
      drawWitnesses(prepared.witnesses, prepared.witnessDigits, state_.generator, clockReading);
      prepared.limbs = state_.limbs;
      prepared.generatorAfter = state_.generator;
      digitCount = state_.limbs.digitCount;
      ++count;
      stepMainCandidate(state_);
    }
  }

  void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>& abandon) override {
    state_.ring.judge(judge, slot, abandon);
  }
  bool help(std::size_t judge, const std::atomic<bool>& abandon) override {
    return state_.ring.help(judge, abandon);
  }

  bool takeBack(std::size_t slot) override {
    for (int k = 0; k < state_.ring.batchSize(slot); ++k) {
      const PreparedCandidate& judged = state_.ring.slot(slot, k);
      if (judged.verdict != CandidateVerdict::probablePrime) continue;
      state_.primeCount += 1;
      writeCandidateText(state_.primeText, judged.limbs.candidate, judged.limbs.limbWidth);
      if (sink_.takeLargePrime(state_.primeCount, state_.primeText) &&
          state_.primeCount != requestedCount_) {
        continue;
      }
      // As a search that stopped at this prime leaves it: the generator as if no later candidate
      // had drawn its witnesses.
      state_.generator = judged.generatorAfter;
      return false;
    }
    return true;
  }

  std::uint64_t usefulItems() const override {
    // Three times the candidates the primes still wanted take on average: a longer gap than
    // that is rare, and only slower then, never different.
    return windowFor(3 * (requestedCount_ - state_.primeCount) * trialsPerPrime_ / batch_);
  }

 private:
  PrimeSink& sink_;
  const SecondsClock& clockSeconds_;
  LargeSearchState& state_;
  const double requestedCount_;
  const double trialsPerPrime_;
  const int batch_;  // survivors per item
};

}  // namespace

void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount, WorkerPool& workers) {
  // The limbs' top limb must not be 0.
  PRIMI_ASSERT(startText.size() > 12 && startText.front() != '0' && requestedCount >= 1);
  // Room for every length a list reaches, so that no step allocates.
  state.primeText.reserve(MAX_START_DIGITS + 2);
  state.ring.prepareFor(workers);
  setUpCandidateLimbs(state.limbs, startText);
  const std::uint64_t bound = sieveBoundFor(state.limbs.digitCount);
  startSieveOnWorkers(state.sieve, smallPrimeTable(), bound, state.limbs.candidate,
                      state.limbs.limbBase, workers);
  // A judge, the main thread alone included, tries the first witnesses of a batch of survivors in
  // the lanes of one power. Candidates of the last prime's batch past that prime read the clock
  // and draw witnesses too; nothing of theirs is shown, and the generator is set back to where
  // the last prime left it.
  const int batch = LANE_COUNT;
  LargeList list(sink, clockSeconds, state, requestedCount,
                 trialsPerPrime(state.limbs.digitCount, bound), batch);
  runOrdered(workers, list, RING_SLOTS_PER_WORKER);
}

void finishLargeList(LargeSearchState& state) {
  state.primeCount = 0;
  state.limbs = CandidateLimbs{};
}

}  // namespace primi
