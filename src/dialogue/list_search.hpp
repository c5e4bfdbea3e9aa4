// The part of a list that the dialogue and the batch form share: from the checked starting
// text to the last prime line, so that both list the same primes for every N and count.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "dialogue/prime_lines.hpp"
#include "largesearch/large_search.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// True when the text is the one digit, after any number of leading zeros: 02 is 2 as much as
// 2 is, and must not lose 2 from its list.
bool isDigitAfterZeros(std::string_view text, char digit);

// The first candidate of a list: the text with its last digit made odd without a carry (0->1,
// 2->3, 4->5, 5->7, 6->7, 8->9), except that a 5 alone (after any zeros) stays 5 so that 5
// itself is listed. The length does not change.
std::string firstCandidateText(const std::string& startText);

// Lists dialogue.requestedCount primes from dialogue.candidateText (checked: digits only, at
// least 2, at most MAX_START_DIGITS, digitCount set) onto `lines`: the line for 2, the
// last-digit adjustment, then the small or the large search, whose candidates are judged on
// `workers`. Writes listedCount, candidateValue, and startTime: the clock reading the computing
// time is measured from.
void listFromStart(Console& console, PrimeLines& lines, DialogueState& dialogue,
                   LargeSearchState& search, WorkerPool& workers);

}  // namespace primi
