// The candidate cycle of the large search: set up, judge, report, step.
#include "largesearch/large_search.hpp"

#include <cstdint>

#include "checks.hpp"
#include "largesearch/sieve_start.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "limits.hpp"
#include "primetest/prime_test_set_up.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "smallprimes/small_primes.hpp"

namespace primi {

namespace {

// Steps the main thread's candidate and its sieve; the text is rebuilt from the limbs, and a new
// digit count, which may want another limb width, sets the limbs up afresh from the text.
void stepMainCandidate(LargeSearchState& state, std::string& candidateText) {
  CandidateLimbs& limbs = state.limbs;
  advanceSieve(state.sieve, stepCandidate(limbs.candidate, limbs.limbBase));
  rebuildCandidateText(candidateText, limbs.candidate, limbs.limbWidth, limbs.limbBase);
  if (static_cast<int>(candidateText.size()) != limbs.digitCount) {
    setUpCandidateLimbs(limbs, state.buffers, candidateText);
  }
}

// The same for the parallel search, whose main thread needs the text only of the candidates it
// hands over: the limbs are carried, and the text is written only when the digit count changes
// (the limbs are then set up afresh from it); otherwise candidateText is left behind.
void stepMainLimbs(LargeSearchState& state, std::string& candidateText) {
  CandidateLimbs& limbs = state.limbs;
  advanceSieve(state.sieve, stepCandidate(limbs.candidate, limbs.limbBase));
  carryCandidateLimbs(limbs.candidate, limbs.limbBase);
  if (candidateDigitCount(limbs.candidate, limbs.limbWidth) != limbs.digitCount) {
    writeCandidateText(candidateText, limbs.candidate, limbs.limbWidth);
    setUpCandidateLimbs(limbs, state.buffers, candidateText);
  }
}

// The first candidate's limbs, and the sieve from them. From then on every candidate reads the
// clock and moves the generator on by its witness draw, in candidate order, as a search that set
// up every candidate in full would: a prime factor below the sieve's bound settles the verdict,
// composite, and the rest of the set-up pass, the witnesses themselves included, which nothing
// after it reads, is left out for such a candidate.
void startList(LargeSearchState& state, const std::string& candidateText) {
  setUpCandidateLimbs(state.limbs, state.buffers, candidateText);
  startSieve(state.sieve, smallPrimeTable(), sieveBoundFor(state.limbs.digitCount),
             state.limbs.candidate, state.limbs.limbBase);
}

// The same with the sieve's residues taken by the workers.
void startList(LargeSearchState& state, const std::string& candidateText, WorkerPool& workers) {
  const std::uint64_t bound = sieveBoundFor(static_cast<int>(candidateText.size()));
  setUpCandidateLimbs(state.limbs, state.buffers, candidateText);
  startSieveOnWorkers(state.sieve, smallPrimeTable(), bound, state.limbs.candidate,
                      state.limbs.limbBase, workers);
}

}  // namespace

void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount) {
  PRIMI_ASSERT(startText.size() > 12 && startText.front() != '0' && requestedCount >= 1);
  // The current candidate's digits; room for every length a list reaches, so that no step
  // allocates.
  std::string candidateText;
  candidateText.reserve(MAX_START_DIGITS + 2);
  candidateText = startText;
  startList(state, candidateText);
  while (true) {
    const float clockReading = clockSeconds();
    if (candidateHasSmallFactor(state.sieve)) {
      skipWitnesses(state.skippedDraws, state.generator, clockReading);
    } else {
      setUpPrimeTest(state.test, state.generator, state.limbs, clockReading);
      if (testCandidate(state.test, state.limbs) == CandidateVerdict::probablePrime) {
        state.primeCount += 1;
        if (!sink.takeLargePrime(state.primeCount, candidateText)) return;
        if (state.primeCount == requestedCount) return;  // the last candidate is not stepped
      }
    }
    stepMainCandidate(state, candidateText);
  }
}

void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount, WorkerPool& workers) {
  if (workers.workerCount() == 0) {
    largeSearch(sink, clockSeconds, state, startText, requestedCount);
    return;
  }
  // The texts handed over are written from the limbs, so the start has no leading zero.
  PRIMI_ASSERT(startText.size() > 12 && startText.front() != '0' && requestedCount >= 1);
  // Written only when the digit count changes, for the limbs' set-up.
  std::string candidateText;
  candidateText.reserve(MAX_START_DIGITS + 2);
  candidateText = startText;
  CandidateRing& ring = state.ring;
  ring.prepareFor(workers);
  const std::size_t slots = ring.slotCount();
  startList(state, candidateText, workers);
  workers.beginList(ring, slots);
  std::uint64_t offered = 0;
  std::uint64_t next = 0;  // the oldest candidate not yet taken back
  // Candidates handed over ahead of the oldest: the slots of the workers started so far.
  std::uint64_t window = RING_SLOTS_PER_WORKER * workers.runningCount();
  for (;;) {
    // Every candidate judged in order is taken back at once, so a prime is handed over as soon
    // as every earlier candidate is judged; then the ring is topped up by one candidate, and the
    // main thread waits only when the ring is full.
    if (next < offered && workers.isJudged(next)) {
      const PreparedCandidate& judged = ring.slot(next % slots);
      workers.takeBack(next);
      ++next;
      if (judged.verdict != CandidateVerdict::probablePrime) continue;
      state.primeCount += 1;
      if (!sink.takeLargePrime(state.primeCount, judged.text) ||
          state.primeCount == requestedCount) {
        workers.endList();
        // As the sequential cycle leaves it: the generator as if no later candidate had drawn
        // its witnesses.
        state.generator = judged.generatorAfter;
        return;
      }
      continue;
    }
    if (offered == next + window) {
      // The workers are behind: one more of them, or wait for the oldest candidate.
      if (workers.addWorker()) {
        window += RING_SLOTS_PER_WORKER;
      } else {
        workers.waitJudged(next);
      }
      continue;
    }
    // Only the candidates the sieve lets through are handed over.
    const float clockReading = clockSeconds();
    if (candidateHasSmallFactor(state.sieve)) {
      skipWitnesses(state.skippedDraws, state.generator, clockReading);
    } else {
      PreparedCandidate& prepared = ring.prepareSlot(offered % slots);
      drawWitnesses(prepared.witnesses, prepared.witnessDigits, state.generator, clockReading);
      writeCandidateText(prepared.text, state.limbs.candidate, state.limbs.limbWidth);
      prepared.generatorAfter = state.generator;
      workers.offer();
      ++offered;
    }
    stepMainLimbs(state, candidateText);
  }
}

void finishLargeList(LargeSearchState& state) {
  state.primeCount = 0;
  // Every table back to zero, the witnesses included; the generator carries over.
  state.limbs = CandidateLimbs{};
  state.buffers = LimbBuffers{};
  state.test = PrimeTestState{};
}

}  // namespace primi
