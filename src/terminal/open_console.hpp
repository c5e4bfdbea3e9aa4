// Picks the console backend for this process: the terminal when standard input is a terminal,
// the plain stream otherwise.
#pragma once

#include <memory>

#include "terminal/console_io.hpp"

namespace primi {

// Ignores SIGPIPE for the whole process, so that a reader that goes away shows up as a failed
// write. The terminal backend enters raw mode with the handlers of RawModeGuard: SIGINT, SIGQUIT,
// SIGTERM and SIGHUP put the terminal back and end with 128 + signal, SIGTSTP puts it back
// before stopping, SIGCONT returns to raw mode. Destroying the returned object restores the
// terminal on a normal end.
std::unique_ptr<ConsoleIo> openConsole();

// The console of the batch form, which only writes: always the stream backend (the terminal is
// never put in raw mode, so the default signal actions are right), SIGPIPE ignored as above.
std::unique_ptr<ConsoleIo> openOutputConsole();

}  // namespace primi
