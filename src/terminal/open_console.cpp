// Chooses the console backend from what standard input and output are.
#include "terminal/open_console.hpp"

#include <unistd.h>
#include <csignal>

#include "terminal/codepage.hpp"
#include "terminal/dumb_terminal_io.hpp"
#include "terminal/stream_io.hpp"
#include "terminal/terminal_io.hpp"

namespace primi {

std::unique_ptr<ConsoleIo> openConsole() {
  // A reader that goes away (primi | head) must show up as a failed write, not kill us.
  std::signal(SIGPIPE, SIG_IGN);
  const Charset charset = localeCharset();
  const bool inIsTerminal = isatty(STDIN_FILENO) == 1;
  const bool outIsTerminal = isatty(STDOUT_FILENO) == 1;
  if (inIsTerminal && outIsTerminal) {
    if (isDumbTerminal()) {
      return std::make_unique<DumbTerminalIo>(STDIN_FILENO, STDOUT_FILENO, charset);
    }
    return std::make_unique<TerminalIo>(STDIN_FILENO, STDOUT_FILENO, charset);
  }
  return std::make_unique<StreamIo>(STDIN_FILENO, STDOUT_FILENO, charset, outIsTerminal);
}

std::unique_ptr<ConsoleIo> openOutputConsole(std::size_t lineMax) {
  std::signal(SIGPIPE, SIG_IGN);
  auto io = std::make_unique<StreamIo>(STDIN_FILENO, STDOUT_FILENO, localeCharset(),
                                       isatty(STDOUT_FILENO) == 1);
  io->setLineMax(lineMax);
  return io;
}

}  // namespace primi
