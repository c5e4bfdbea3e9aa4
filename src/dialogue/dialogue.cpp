// The program's main line: title, the starting number and the count with their checks, the
// search, the computing time and the offer of another list.
#include "dialogue/dialogue.hpp"

#include <cmath>
#include <string_view>

#include "dialogue/list_search.hpp"
#include "dialogue/prime_lines.hpp"
#include "largesearch/large_search.hpp"
#include "limits.hpp"
#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

constexpr double SECONDS_PER_DAY = 86400;

void printEmptyLine(Console& console) {
  console.printText("", PrintEnd::LineEnd);
}

bool isDigitText(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The refusal of a text that is not a whole number: the user reads it, presses a key, and the
// prompt comes back on an empty screen. False when the input ended during the key wait.
bool refuseNotWholeNumber(Console& console) {
  printEmptyLine(console);
  console.printText(NOT_DIGIT_1, PrintEnd::LineEnd);
  console.printText(NOT_DIGIT_2, PrintEnd::LineEnd);
  if (!console.waitForKey()) return false;
  console.clearScreen();
  return true;
}

// Asks for N until a starting text passes every check; false when the input ends.
bool askStartingNumber(Console& console, DialogueState& dialogue) {
  for (;;) {
    std::optional<std::string> answer = console.askText(START_PROMPT, PromptMark::None);
    if (!answer) return false;
    dialogue.candidateText = std::move(*answer);

    const std::optional<double> value = leadingNumberValue(dialogue.candidateText);
    if (!value) {
      // A number beyond the range of a double is no whole number the program can take.
      if (!refuseNotWholeNumber(console)) return false;
      continue;
    }
    if (*value < 2) {
      printEmptyLine(console);
      console.printText(BELOW_TWO_1, PrintEnd::LineEnd);
      console.printText(BELOW_TWO_2, PrintEnd::LineEnd);
      printEmptyLine(console);
      continue;
    }
    if (!isDigitText(dialogue.candidateText)) {
      if (!refuseNotWholeNumber(console)) return false;
      continue;
    }

    dialogue.digitCount = static_cast<double>(dialogue.candidateText.size());
    console.printText(DIGIT_COUNT_LABEL, PrintEnd::Stay);
    console.printNumber(dialogue.digitCount, PrintEnd::LineEnd);
    printEmptyLine(console);
    if (dialogue.digitCount > MAX_START_DIGITS) {
      console.printText(TOO_MANY_DIGITS, PrintEnd::LineEnd);
      continue;
    }
    return true;
  }
}

// Asks for the count until it is at least 1; false when the input ends.
bool askCount(Console& console, DialogueState& dialogue) {
  for (;;) {
    const std::optional<double> count = console.askNumber(COUNT_PROMPT, PromptMark::None);
    if (!count) return false;
    if (*count < 1) {
      console.printText(COUNT_BELOW_ONE, PrintEnd::LineEnd);
      continue;
    }
    // The searches end when their count equals the request, which a fraction never would.
    dialogue.requestedCount = std::floor(*count);
    return true;
  }
}

// Seconds since startTime by a fresh clock reading.
double elapsedSince(Console& console, double startTime) {
  const double elapsed = static_cast<double>(console.clockSeconds()) - startTime;
  // The clock starts again from 0 at midnight.
  return elapsed < 0 ? elapsed + SECONDS_PER_DAY : elapsed;
}

void printTimeLine(Console& console, double elapsed) {
  console.printText(TIME_LABEL, PrintEnd::Stay);
  console.printNumber(elapsed, PrintEnd::Stay);
  console.printText(TIME_UNIT, PrintEnd::LineEnd);
}

// Runs the search for the checked answers and prints the time.
void listPrimes(Console& console, DialogueState& dialogue, LargeSearchState& search,
                WorkerPool& workers) {
  printEmptyLine(console);
  NumberedPrimeLines lines(console);
  listFromStart(console, lines, dialogue, search, workers);
  const double elapsed = elapsedSince(console, dialogue.startTime);
  printEmptyLine(console);
  printTimeLine(console, elapsed);
}

// Offers another list; true when the answer asks for one.
bool askAnotherList(Console& console, DialogueState& dialogue) {
  printEmptyLine(console);
  printEmptyLine(console);
  console.printText(ANOTHER_LIST_1, PrintEnd::LineEnd);
  console.printText(ANOTHER_LIST_2, PrintEnd::LineEnd);
  std::optional<std::string> answer = console.askText(ANOTHER_LIST_PROMPT, PromptMark::Question);
  if (!answer) return false;
  dialogue.repeatAnswer = std::move(*answer);
  if (dialogue.repeatAnswer == "S" || dialogue.repeatAnswer == "s") return true;
  console.endProgram();
  return false;
}

}  // namespace

void runDialogue(Console& console, DialogueState& dialogue, LargeSearchState& search,
                 WorkerPool& workers) {
  console.clearScreen();
  console.printText(TITLE_LINE_1, PrintEnd::LineEnd);
  console.printText(TITLE_LINE_2, PrintEnd::LineEnd);
  console.printText(TITLE_LINE_3, PrintEnd::LineEnd);
  printEmptyLine(console);
  for (;;) {
    if (!askStartingNumber(console, dialogue)) return;
    if (!askCount(console, dialogue)) return;
    listPrimes(console, dialogue, search, workers);
    if (console.ended()) return;
    if (!askAnotherList(console, dialogue)) return;
  }
}

}  // namespace primi
