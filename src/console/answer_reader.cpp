// Reading an answer line as a text answer or as a number answer.
#include "console/answer_reader.hpp"

#include "console/leading_number.hpp"

namespace primi {

namespace {

// Both readers take their answer from the front of the line, note the index where it stopped, and
// accept only if skipping separators from there reaches the line's end.
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skipSeparators(std::string_view line, std::size_t i) {
  while (i < line.size() && isSeparator(line[i])) ++i;
  return i;
}

}  // namespace

std::optional<std::string> readTextAnswer(std::string_view line) {
  std::size_t i = skipSeparators(line, 0);
  std::string answer;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      answer = line.substr(i + 1);
      i = line.size();
    } else {
      answer = line.substr(i + 1, close - i - 1);
      i = close + 1;
    }
  } else {
    // An unquoted comma always leads to refusal: for "ab ,c" the answer becomes "ab" but i stays
    // at 3, on the comma, which the final check does not skip. Commas inside quotes are kept.
    const std::size_t comma = line.find(',', i);
    const std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
    answer = line.substr(i, stop - i);
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    i = stop;
  }
  if (skipSeparators(line, i) != line.size()) return std::nullopt;
  return answer;
}

NumberAnswer readNumberAnswer(std::string_view line) {
  const LeadingNumber number = readLeadingNumber(line);
  NumberAnswer answer;
  // Trailing text is tested before overflow, so "1E999 x" is Refused while "1E999" alone is
  // Overflow.
  if (skipSeparators(line, number.end) != line.size()) return answer;
  if (number.overflow) {
    answer.status = NumberAnswerStatus::Overflow;
    return answer;
  }
  answer.status = NumberAnswerStatus::Accepted;
  answer.value = number.value;
  return answer;
}

}  // namespace primi
