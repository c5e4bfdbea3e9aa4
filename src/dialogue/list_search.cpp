// From the checked starting text to the last prime line: the line for 2, the last-digit
// adjustment and the choice of the search.
#include "dialogue/list_search.hpp"

#include "limits.hpp"
#include "smallsearch/small_search.hpp"
#include "texts/dialogue_texts.hpp"

namespace primi {

namespace {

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

}  // namespace

bool isDigitAfterZeros(std::string_view text, char digit) {
  return !text.empty() && text.back() == digit && text.find_first_not_of('0') == text.size() - 1;
}

void substituteFive(std::string& text) {
  if (isDigitAfterZeros(text, '5')) text.back() = '4';
}

void listFromStart(Console& console, DialogueState& dialogue, LargeSearchState& search,
                   WorkerPool& workers) {
  dialogue.listedCount = 0;
  if (isDigitAfterZeros(dialogue.candidateText, '2')) {
    if (console.listForm() == ListForm::Bare) {
      console.printBareLine("2");
    } else {
      console.printText(TWO_IS_PRIME, PrintEnd::LineEnd);
    }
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
    smallSearch(console, dialogue.candidateValue, dialogue.listedCount, dialogue.requestedCount,
                workers);
    return;
  }
  dialogue.candidateText = std::move(searchedText);
  dialogue.startTime = console.clockSeconds();
  largeSearch(console, search, dialogue.candidateText, dialogue.requestedCount, workers);
  endLargeList(search);
}

}  // namespace primi
