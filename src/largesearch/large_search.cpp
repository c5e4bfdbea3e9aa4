// The candidate cycle of the large search: set up, judge, report, step.
#include "largesearch/large_search.hpp"

#include "checks.hpp"
#include "largesearch/set_up_candidate.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_text.hpp"
#include "primetest/verdict.hpp"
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
  while (true) {
    setUpCandidate(state.limbs, state.buffers, state.test, state.generator, candidateText,
                   console.clockSeconds());
    if (testCandidate(state.test, state.buffers, state.limbs) == CandidateVerdict::ProbablePrime) {
      state.primeCount += 1;
      printPrimeLine(console, state.primeCount, candidateText);
      if (state.primeCount == requestedCount) return;  // the last candidate is not stepped
      // Nobody sees the list any more (the output has gone): it would go on for nobody.
      if (console.ended()) return;
    }
    stepCandidate(state.limbs.candidate, state.limbs.limbBase);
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
