// The program's main line: title, the starting number and the count with their checks, the
// search, the computing time and the offer of another list.
#include "dialogue/dialogue.hpp"

#include <cmath>
#include <string_view>

#include "largesearch/large_search.hpp"
#include "limits.hpp"
#include "smallsearch/small_search.hpp"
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

// True when the text is the one digit, after any number of leading zeros: 02 is 2 as much as
// 2 is, and must not lose 2 from its list.
bool isDigitAfterZeros(std::string_view text, char digit) {
  return !text.empty() && text.back() == digit && text.find_first_not_of('0') == text.size() - 1;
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
    // 5 becomes 4 so that the last-digit adjustment starts the list at 5 itself; only the
    // last character changes, so 05 becomes 04 and still counts 2 digits.
    if (isDigitAfterZeros(dialogue.candidateText, '5')) dialogue.candidateText.back() = '4';

    const std::optional<double> value = leadingNumberValue(dialogue.candidateText);
    if (!value) {
      // A number beyond the range of a double is no whole number the program can take.
      if (!refuseNotWholeNumber(console)) return false;
      continue;
    }
    dialogue.candidateValue = *value;
    if (dialogue.candidateValue < 2) {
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

// Makes the last digit odd without a carry: 0->1, 2->3, 4->5, 5->7, 6->7, 8->9.
void adjustLastDigit(std::string& text) {
  char& last = text.back();
  int digit = last - '0';
  if (digit == 4) {
    digit = 5;
  } else {
    if (digit % 2 == 0) digit += 1;
    if (digit == 5) digit = 7;
  }
  last = static_cast<char>('0' + digit);
}

// The large search works on limbs whose top one must not be 0, so a long text with leading
// zeros is searched from its value: by the small search when few digits are left.
std::string withoutLeadingZeros(const std::string& text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : text.substr(first);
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
void listPrimes(Console& console, DialogueState& dialogue, LargeSearchState& search) {
  dialogue.listedCount = 0;
  printEmptyLine(console);
  if (isDigitAfterZeros(dialogue.candidateText, '2')) {
    console.printText(TWO_IS_PRIME, PrintEnd::LineEnd);
    dialogue.listedCount = 1;
  }
  dialogue.startTime = console.clockSeconds();
  adjustLastDigit(dialogue.candidateText);
  dialogue.candidateValue = leadingNumberValue(dialogue.candidateText).value_or(0);

  std::string searchedText = dialogue.candidateText;
  if (dialogue.digitCount > SMALL_SEARCH_MAX_DIGITS) {
    searchedText = withoutLeadingZeros(searchedText);
  }
  if (searchedText.size() <= static_cast<std::size_t>(SMALL_SEARCH_MAX_DIGITS)) {
    smallSearch(console, dialogue.candidateValue, dialogue.listedCount, dialogue.requestedCount);
    const double elapsed = elapsedSince(console, dialogue.startTime);
    printEmptyLine(console);
    printTimeLine(console, elapsed);
    return;
  }
  dialogue.candidateText = std::move(searchedText);
  dialogue.startTime = console.clockSeconds();
  largeSearch(console, search, dialogue.candidateText, dialogue.requestedCount);
  endLargeList(search);
  printEmptyLine(console);
  printTimeLine(console, elapsedSince(console, dialogue.startTime));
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

void runDialogue(Console& console, DialogueState& dialogue, LargeSearchState& search) {
  console.clearScreen();
  console.printText(TITLE_LINE_1, PrintEnd::LineEnd);
  console.printText(TITLE_LINE_2, PrintEnd::LineEnd);
  console.printText(TITLE_LINE_3, PrintEnd::LineEnd);
  printEmptyLine(console);
  for (;;) {
    if (!askStartingNumber(console, dialogue)) return;
    if (!askCount(console, dialogue)) return;
    listPrimes(console, dialogue, search);
    if (console.ended()) return;
    if (!askAnotherList(console, dialogue)) return;
  }
}

}  // namespace primi
