// The batch form: the dialogue's list with no dialogue around it.
#include "dialogue/batch_list.hpp"

#include "checks.hpp"
#include "dialogue/list_search.hpp"
#include "dialogue/prime_lines.hpp"

namespace primi {

void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count) {
  PRIMI_ASSERT(console.listForm() == ListForm::Bare && count >= 1);
  // As the dialogue takes its answer: the digits counted as typed.
  dialogue.candidateText = startText;
  dialogue.digitCount = static_cast<double>(dialogue.candidateText.size());
  dialogue.requestedCount = count;
  BarePrimeLines lines(console);
  listFromStart(console, lines, dialogue, search, workers);
}

}  // namespace primi
