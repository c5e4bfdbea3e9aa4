// The program's main line: title, the two questions and their checks, the searches, the time.
#pragma once

#include <string>

#include "console/console.hpp"
#include "largesearch/large_search.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Values of the dialogue shared with the searches, each with one writer: the answers are
// written where they are asked for (or by the batch form, from the command line), the rest by
// the list (listFromStart, and the small search that counts listedCount on).
struct DialogueState {
  std::string candidateText;  // the answer to the N prompt, as the answer reader returns it
  double candidateValue = 0;  // the first candidate's value, after the last-digit adjustment
  double digitCount = 0;      // the characters of candidateText, leading zeros included
  double requestedCount = 0;
  double listedCount = 0;  // the prime lines of a small list so far, that for 2 included
  double startTime = 0;    // the clock reading the computing time is measured from
  std::string repeatAnswer;
};

// Runs lists until the user declines another one, the input ends or the output has gone; then
// returns with the console ended (main restores the terminal and returns the exit status). The
// searches judge their candidates on `workers` (a pool of one thread: on this thread alone).
void runDialogue(Console& console, DialogueState& dialogue, LargeSearchState& search,
                 WorkerPool& workers);

}  // namespace primi
