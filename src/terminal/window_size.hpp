// The terminal's size as the driver reports it.
#pragma once

namespace primi {

// Columns of the terminal on `fd` (TIOCGWINSZ); CONSOLE_WIDTH when the driver does not know.
int terminalColumns(int fd);

}  // namespace primi
