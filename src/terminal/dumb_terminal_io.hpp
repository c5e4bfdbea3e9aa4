// The console backend for a terminal that obeys no escape sequence (TERM=dumb, or no TERM).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/stream_io.hpp"

namespace primi {

// Lines are read through the driver's own canonical editing, which also echoes them and the
// line end (echoes() is true); the key wait takes one key press by a single read in raw mode;
// the clearing writes a form feed, as off a terminal. No escape sequence is ever written.
class DumbTerminalIo : public StreamIo {
 public:
  DumbTerminalIo(int inFd, int outFd, Charset charset);

  void write(std::string_view text) override;
  std::optional<std::string> readLine(int column) override;
  bool echoes() const override { return true; }
  bool readKey() override;
  void clear() override;

 private:
  int outFd_;
  // The driver has echoed the line end of the answer: the console's own is not written again.
  bool driverEndedLine_ = false;
};

// True when the terminal described by TERM cannot take escape sequences.
bool isDumbTerminal();

}  // namespace primi
