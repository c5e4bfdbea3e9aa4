// The program's main line: title, the two questions and their checks, the searches, the time.
#pragma once

#include <string>

#include "console/console.hpp"
#include "largesearch/large_search.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Values of the dialogue shared with the searches.
struct DialogueState {
  std::string candidateText;
  double candidateValue = 0;
  double digitCount = 0;
  double requestedCount = 0;
  double listedCount = 0;
  double startTime = 0;
  std::string repeatAnswer;
};

// Runs lists until the user declines another one, the input ends or the output has gone; then
// returns with the console ended (main restores the terminal and returns the exit status).
void runDialogue(Console& console, DialogueState& dialogue, LargeSearchState& search);
// The same with the pool's workers judging the candidates of both searches.
void runDialogue(Console& console, DialogueState& dialogue, LargeSearchState& search,
                 WorkerPool& workers);

}  // namespace primi
