// Reading an answer line as a text answer or as a number answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace primi {

// The text answer of a line: leading blanks, tabs and line feeds skipped; a double-quoted
// answer up to the closing quote (or the line's end); otherwise up to the first comma with its
// final blanks removed. Empty (refused) when anything but blanks, tabs and line feeds follows.
std::optional<std::string> readTextAnswer(std::string_view line);

enum class NumberAnswerStatus { Accepted, Refused, Overflow };

struct NumberAnswer {
  NumberAnswerStatus status = NumberAnswerStatus::Refused;
  double value = 0;  // set when accepted
};

// The number answer of a line: the leading number (0 for an empty line), after which nothing but
// blanks, tabs and line feeds may stand. A number beyond the range of a double is Overflow.
NumberAnswer readNumberAnswer(std::string_view line);

}  // namespace primi
