// Picks the console backend for this process: the terminal when standard input is a terminal,
// the plain stream otherwise.
#pragma once

#include <memory>

#include "terminal/console_io.hpp"

namespace primi {

// The terminal backend enters raw mode and installs the SIGINT, SIGTERM and SIGHUP handlers
// that restore the terminal; destroying the returned object restores it on a normal end.
std::unique_ptr<ConsoleIo> openConsole();

}  // namespace primi
