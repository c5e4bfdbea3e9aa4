// The batch form: the dialogue's lists with no dialogue around them, and the requests read from
// the lines of the input.
#pragma once

#include <string>

#include "console/console.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "terminal/console_io.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// The exit status of a batch run whose answer is no: a line of the input was refused, or the
// N of --primo is not prime (a failed write or read ends with the same status).
inline constexpr int EXIT_ANSWER_NO = 1;

// Lists `count` primes at or above the checked `startText` (digits only, at least 2, at most
// MAX_START_DIGITS digits) with the dialogue's own searches, one a line in bare digits: no
// title, no ordinals, no wrap and no time line. The console must show ListForm::Bare.
// The searches judge their candidates on `workers`.
void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count);

// Answers a checked request of the batch form on the console (ListForm::Bare): the QUANTI
// primes from N; with --fino the primes from N to M, or with --conta how many they are; with
// --primo the line "N \x8A primo" or "N non \x8A primo" (N's value). False when N is not prime.
bool runBatchRequest(Console& console, DialogueState& dialogue, LargeSearchState& search,
                     WorkerPool& workers, const BatchRequest& request);

// Reads the lines of `io`'s input and answers each, in order, as parseInputLine reads it on top
// of `lines`, until the input ends or the output has gone. A refused line gets its error line
// on standard error ("primi: riga 3: ..."). False when a line was refused.
bool runInputLines(Console& console, ConsoleIo& io, DialogueState& dialogue,
                   LargeSearchState& search, WorkerPool& workers, const CommandLine& lines);

}  // namespace primi
