// The console's own words and control sequences, which it writes by itself around the
// program's texts. The output is single-byte code page 850 text; these are plain ASCII, the
// same bytes in every code page.
#pragma once

#include <string_view>

namespace primi {

// After a prompt that asks a question.
constexpr std::string_view QUESTION_MARK = "? ";
// A refused answer; a number beyond the range of a double gets OVERFLOW_TEXT first.
constexpr std::string_view REDO_FROM_START = "Redo from start";
constexpr std::string_view OVERFLOW_TEXT = "Overflow";
// Clearing: cursor home, then erase the screen (ANSI); on a pipe or a file, a form feed.
constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[2J";
constexpr std::string_view CLEAR_ON_STREAM = "\f";

}  // namespace primi
