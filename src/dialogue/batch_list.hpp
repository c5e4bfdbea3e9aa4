// The batch form of a list: primi N [QUANTI] prints the primes and nothing else.
#pragma once

#include <string>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Lists `count` primes at or above the checked `startText` (digits only, at least 2, at most
// MAX_START_DIGITS digits) with the dialogue's own searches, one a line in bare digits: no
// title, no ordinals, no wrap and no time line. The console must show ListForm::Bare.
// The searches judge their candidates on `workers`.
void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count);

}  // namespace primi
