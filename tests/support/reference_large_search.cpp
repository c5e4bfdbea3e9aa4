// The candidate cycle before the small-factor sieve: set up, judge by the witnesses, report, step.
#include "support/reference_large_search.hpp"

#include <string_view>

#include "largesearch/set_up_candidate.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_text.hpp"
#include "primetest/verdict.hpp"

namespace primi::test {

namespace {

// ")  p = " and " \x8a PRIMO": the frame of a prime line and its end, in code page 850.
constexpr std::string_view FRAME = ")  p = ";
constexpr std::string_view PRIME_MARK = " \x8a PRIMO";

}  // namespace

void referenceLargeSearch(Console& console, ReferenceSearchState& state, std::string& candidateText,
                          double requestedCount) {
  while (true) {
    setUpCandidate(state.limbs, state.test, state.generator, candidateText, console.clockSeconds());
    if (testCandidate(state.test, state.limbs) == CandidateVerdict::probablePrime) {
      state.primeCount += 1;
      console.printNumber(state.primeCount, PrintEnd::Stay);
      console.printText(FRAME, PrintEnd::Stay);
      console.printText(candidateText, PrintEnd::Stay);
      console.printText(PRIME_MARK, PrintEnd::LineEnd);
      if (state.primeCount == requestedCount) return;
    }
    stepCandidate(state.limbs.candidate, state.limbs.limbBase);
    rebuildCandidateText(candidateText, state.limbs.candidate, state.limbs.limbWidth,
                         state.limbs.limbBase);
  }
}

}  // namespace primi::test
