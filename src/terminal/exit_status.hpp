// The exit status of a run from how its exchange with the outside ended.
#pragma once

#include "terminal/console_io.hpp"

namespace primi {

// Exit statuses besides 0 and the 128 + signal of the signal handlers.
inline constexpr int EXIT_IO_ERROR = 1;  // a write or a read failed
inline constexpr int EXIT_USAGE = 2;     // bad command-line arguments

// 0 for a normal end and for a closed output (the reader of a pipe has gone); for a failed
// write or read, one line on standard error ("primi: write error: No space left on device")
// and EXIT_IO_ERROR.
int exitStatusOf(const IoFault& fault);

// The fault of a write outside the console that returned `error` (0: none).
IoFault faultOfWrite(int error);

}  // namespace primi
