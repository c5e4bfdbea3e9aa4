// The window size from the terminal driver.
#include "terminal/window_size.hpp"

#include <sys/ioctl.h>

#include "limits.hpp"

namespace primi {

int terminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return CONSOLE_WIDTH;
  return size.ws_col;
}

}  // namespace primi
