// From the checked starting text to the last prime line: the line for 2, the last-digit
// adjustment and the choice of the search.
#include "dialogue/list_search.hpp"

#include "limits.hpp"
#include "smallsearch/small_search.hpp"

namespace primi {

namespace {

// The large search works on limbs whose top one must not be 0, so a long text with leading
// zeros is searched from its value: by the small search when few digits are left.
std::string withoutLeadingZeros(const std::string& text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : text.substr(first);
}

}  // namespace

bool isDigitAfterZeros(std::string_view text, char digit) {
  return !text.empty() && text.back() == digit && text.find_first_not_of('0') == text.size() - 1;
}

std::string firstCandidateText(const std::string& startText) {
  // What each last digit becomes: only a 4 becomes 5.
  constexpr std::string_view ODD_DIGIT = "1133577799";
  std::string text = startText;
  if (isDigitAfterZeros(text, '5')) return text;
  char& last = text.back();
  last = ODD_DIGIT[static_cast<std::size_t>(last - '0')];
  return text;
}

void listFromStart(Console& console, PrimeLines& lines, DialogueState& dialogue,
                   LargeSearchState& search, WorkerPool& workers) {
  dialogue.listedCount = 0;
  if (isDigitAfterZeros(dialogue.candidateText, '2')) {
    lines.printTwo();
    dialogue.listedCount = 1;
  }
  // A small list is timed from here; a large one from a reading of its own right before its
  // search.
  const float listStart = console.clockSeconds();
  std::string searchedText = firstCandidateText(dialogue.candidateText);
  dialogue.candidateValue = leadingNumberValue(searchedText).value_or(0);

  if (dialogue.digitCount > SMALL_SEARCH_MAX_DIGITS) {
    searchedText = withoutLeadingZeros(searchedText);
  }
  if (searchedText.size() <= static_cast<std::size_t>(SMALL_SEARCH_MAX_DIGITS)) {
    dialogue.startTime = listStart;
    smallSearch(lines, dialogue.candidateValue, dialogue.listedCount, dialogue.requestedCount,
                workers);
    lines.flush();
    return;
  }
  dialogue.startTime = console.clockSeconds();
  const SecondsClock clockSeconds = [&console] { return console.clockSeconds(); };
  largeSearch(lines, clockSeconds, search, searchedText, dialogue.requestedCount, workers);
  finishLargeList(search);
}

}  // namespace primi
