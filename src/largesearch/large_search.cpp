// The candidate cycle of the large search: set up, judge, report, step.
#include "largesearch/large_search.hpp"

#include "checks.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_text.hpp"
#include "limbs/limb_width.hpp"
#include "limbs/work_tables.hpp"
#include "primetest/exponent.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

// Every limb table, the witnesses and d are derived afresh from the text.
void setUpCandidate(Console& console, LargeSearchState& state, const std::string& candidateText) {
  chooseLimbWidth(state.tables, candidateText);
  clearWorkTables(state.tables);
  drawWitnesses(state.tables, state.test, state.generator, console.clockSeconds());
  splitCandidateText(state.tables, candidateText);
  prepareExponent(state.tables, state.test);
}

// " 1 )  p = 1000000000039 è PRIMO"; every item goes through the console's fit rule.
void printPrimeLine(Console& console, double ordinal, const std::string& candidateText) {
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
    setUpCandidate(console, state, candidateText);
    if (testCandidate(state.tables, state.test) == CandidateVerdict::ProbablePrime) {
      state.primeCount += 1;
      printPrimeLine(console, state.primeCount, candidateText);
      if (state.primeCount == requestedCount) return;  // the last candidate is not stepped
      // A console that has ended shows nothing more: the list would go on for nobody.
      if (console.ended()) return;
    }
    stepCandidate(state.tables);
    rebuildCandidateText(state.tables, candidateText);
  }
}

void endLargeList(LargeSearchState& state) {
  state.primeCount = 0;
  clearAllTables(state.tables);
}

}  // namespace primi
