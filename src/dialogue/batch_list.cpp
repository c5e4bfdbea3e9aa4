// The batch form: the dialogue's list with no dialogue around it.
#include "dialogue/batch_list.hpp"

#include "checks.hpp"
#include "dialogue/list_search.hpp"

namespace primi {

void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count) {
  PRIMI_ASSERT(console.listForm() == ListForm::Bare && count >= 1);
  dialogue.candidateText = startText;
  // As the dialogue takes its answer: the 5 substituted, the digits counted as typed.
  substituteFive(dialogue.candidateText);
  dialogue.digitCount = static_cast<double>(dialogue.candidateText.size());
  dialogue.requestedCount = count;
  listFromStart(console, dialogue, search, workers);
}

}  // namespace primi
