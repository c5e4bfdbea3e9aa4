// The control bytes and sequences the backends write to clear a screen.
#pragma once

#include <string_view>

namespace primi {

// Cursor home, then erase the whole screen (ANSI).
inline constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[2J";
// Where no sequence may be written (a pipe, a file, a dumb terminal): a form feed.
inline constexpr std::string_view CLEAR_ON_STREAM = "\f";

}  // namespace primi
