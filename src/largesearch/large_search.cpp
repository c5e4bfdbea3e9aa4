// The candidate cycle of the large search: set up, judge, report, step.
#include "largesearch/large_search.hpp"

#include "checks.hpp"
#include "largesearch/set_up_candidate.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_text.hpp"
#include "primetest/verdict.hpp"
#include "smallprimes/small_primes.hpp"
#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

// " 1 )  p = 1000000000039 è PRIMO", every item through the console's fit rule; or the bare digits.
void printPrimeLine(Console& console, double ordinal, const std::string& candidateText) {
  if (console.listForm() == ListForm::Bare) {
    console.printBareLine(candidateText);
    return;
  }
  console.printNumber(ordinal, PrintEnd::Stay);
  console.printText(LARGE_PRIME_FRAME, PrintEnd::Stay);
  console.printText(candidateText, PrintEnd::Stay);
  console.printText(PRIME_MARK, PrintEnd::LineEnd);
}

}  // namespace

void largeSearch(Console& console, LargeSearchState& state, std::string& candidateText,
                 double requestedCount) {
  PRIMI_ASSERT(candidateText.size() > 12 && requestedCount >= 1);
  bool sieveStarted = false;
  while (true) {
    // The set-up pass runs for every candidate, the judged and the sieved ones alike, so the
    // clock readings and the witnesses drawn stay those of a candidate-by-candidate search.
    setUpCandidate(state.limbs, state.buffers, state.test, state.generator, candidateText,
                   console.clockSeconds());
    if (!sieveStarted) {
      startSieve(state.sieve, smallPrimeTable(), sieveBoundFor(state.limbs.digitCount),
                 state.limbs.candidate, state.limbs.limbBase);
      sieveStarted = true;
    }
    // A prime factor below the bound settles the verdict, composite, without a witness trial.
    if (!candidateHasSmallFactor(state.sieve) &&
        testCandidate(state.test, state.limbs) == CandidateVerdict::ProbablePrime) {
      state.primeCount += 1;
      printPrimeLine(console, state.primeCount, candidateText);
      if (state.primeCount == requestedCount) return;  // the last candidate is not stepped
      // Nobody sees the list any more (the output has gone): it would go on for nobody.
      if (console.ended()) return;
    }
    advanceSieve(state.sieve, stepCandidate(state.limbs.candidate, state.limbs.limbBase));
    rebuildCandidateText(candidateText, state.limbs.candidate, state.limbs.limbWidth,
                         state.limbs.limbBase);
  }
}

void endLargeList(LargeSearchState& state) {
  state.primeCount = 0;
  // Every table back to zero, the witnesses included; the generator carries over.
  state.limbs = CandidateLimbs{};
  state.buffers = LimbBuffers{};
  state.test = PrimeTestState{};
}

}  // namespace primi
