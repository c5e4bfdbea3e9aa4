// The part of a list that the dialogue and the batch form share: from the checked starting
// text to the last prime line, so that both list the same primes for every N and count.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// True when the text is the one digit, after any number of leading zeros: 02 is 2 as much as
// 2 is, and must not lose 2 from its list.
bool isDigitAfterZeros(std::string_view text, char digit);

// 5 becomes 4 so that the last-digit adjustment starts the list at 5 itself; only the last
// character changes, so 05 becomes 04 and still counts 2 digits.
void substituteFive(std::string& text);

// Lists dialogue.requestedCount primes from dialogue.candidateText (checked: digits only, at
// least 2, at most MAX_START_DIGITS, digitCount set, the 5 substituted): the line for 2, the
// last-digit adjustment, then the small or the large search. Leaves in startTime the clock
// reading the computing time is measured from.
// The searches judge their candidates on `workers`.
void listFromStart(Console& console, DialogueState& dialogue, LargeSearchState& search,
                   WorkerPool& workers);

}  // namespace primi
