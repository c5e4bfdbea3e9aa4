// Picks the console backend for this process: the terminal when standard input and output are
// a terminal that takes escape sequences, the dumb terminal when they are one that does not
// (TERM=dumb or no TERM), the plain stream otherwise.
#pragma once

#include <cstddef>
#include <memory>

#include "limits.hpp"

#include "terminal/console_io.hpp"

namespace primi {

// Ignores SIGPIPE for the whole process, so that a reader that goes away shows up as a failed
// write. The terminal backend enters raw mode with the handlers of RawModeGuard: every signal
// that would end the process puts the terminal back first and still ends it (status 128 +
// signal), SIGTSTP puts it back before stopping, SIGCONT returns to raw mode in the foreground.
// Destroying the returned object restores the terminal on a normal end.
std::unique_ptr<ConsoleIo> openConsole();

// The console of the batch form, which writes and reads only lines: always the stream backend
// (the terminal is never put in raw mode, so the default signal actions are right), SIGPIPE
// ignored as above; an input line keeps its first `lineMax` characters.
std::unique_ptr<ConsoleIo> openOutputConsole(std::size_t lineMax = INPUT_LINE_MAX);

}  // namespace primi
