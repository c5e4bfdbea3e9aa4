// The console's own words, which it writes by itself around the program's texts. The output is
// single-byte code page 850 text; these are plain ASCII, the same bytes in every code page.
#pragma once

#include <string_view>

namespace primi {

// After a prompt that asks a question.
constexpr std::string_view QUESTION_MARK = "? ";
// A refused answer; a number beyond the range of a double gets OVERFLOW_TEXT first.
constexpr std::string_view REDO_FROM_START = "Redo from start";
constexpr std::string_view OVERFLOW_TEXT = "Overflow";

}  // namespace primi
