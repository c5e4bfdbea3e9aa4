// The dumb-terminal backend: the driver edits and echoes, the program writes plain text only.
#include "terminal/dumb_terminal_io.hpp"

#include <array>
#include <cstdlib>

#include "terminal/control_sequences.hpp"
#include "terminal/fd_io.hpp"
#include "terminal/raw_mode.hpp"

namespace primi {

DumbTerminalIo::DumbTerminalIo(int inFd, int outFd, Charset charset)
    : StreamIo(inFd, outFd, charset, true), outFd_(outFd) {}

void DumbTerminalIo::write(std::string_view text) {
  if (driverEndedLine_) {
    driverEndedLine_ = false;
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  }
  StreamIo::write(text);
}

std::optional<std::string> DumbTerminalIo::readLine(int column) {
  std::optional<std::string> line = StreamIo::readLine(column);
  // A line cut short by the end of input (Ctrl-D after some characters) had no line end.
  driverEndedLine_ = line.has_value() && !inputAtEnd();
  return line;
}

bool DumbTerminalIo::readKey() {
  driverEndedLine_ = false;
  flushOutput();
  if (inputBuffered()) return StreamIo::readKey();  // typed ahead: ends the wait at once
  RawModeGuard keyMode(inputFd(), outFd_);
  if (!keyMode.active()) return StreamIo::readKey();
  // A key that sends several bytes (a function key) sends them together: one read takes them.
  std::array<char, 64> bytes{};
  return readRetrying(inputFd(), bytes.data(), bytes.size()) > 0;
}

void DumbTerminalIo::clear() {
  driverEndedLine_ = false;
  writeUnfiltered(CLEAR_ON_STREAM);
}

bool isDumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

}  // namespace primi
