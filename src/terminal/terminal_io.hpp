// The console backend for a real terminal: raw mode, the line editor, single key presses.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "limits.hpp"
#include "terminal/codepage.hpp"
#include "terminal/console_io.hpp"
#include "terminal/key_reader.hpp"
#include "terminal/output_buffer.hpp"
#include "terminal/raw_mode.hpp"
#include "terminal/system_clock.hpp"

namespace primi {

// Answers are typed into the line editor, which shows them itself (echoes() is true); Up and
// Down recall the earlier answers of this run to the same question. The editor follows the
// terminal's width, read at every prompt and again on SIGWINCH, and writes the prompt's row again
// after a stop. The terminal is in raw mode for the object's whole life and restored when it is
// destroyed (and by the signal handlers of RawModeGuard). A terminal that has gone (a write fails
// with EIO, also when SIGHUP cannot reach the program) shows up in fault(), and the reads then give
// the end of input.
class TerminalIo : public ConsoleIo {
 public:
  TerminalIo(int inFd, int outFd, Charset charset);

  void write(std::string_view text) override;
  int width() override;
  std::optional<std::string> readLine(int column) override;
  bool echoes() const override { return true; }
  bool readKey() override;
  void clear() override;
  TimeOfDay timeOfDay() override;
  IoFault fault() const override;
  void finish() override;

 private:
  // Declared first so that it is destroyed last, after the output has been flushed.
  RawModeGuard rawMode_;
  OutputBuffer out_;
  KeyReader keys_;
  int outFd_;
  // The window's columns, read again after every SIGWINCH, and the width last given to the
  // console, which the editor's answer then follows.
  int columns_ = CONSOLE_WIDTH;
  int lineWidth_ = CONSOLE_WIDTH;
  // The earlier answers of each question, keyed by its prompt's row.
  std::map<std::string, std::vector<std::string>, std::less<>> histories_;
  // The text written since the last line end or clearing: the prompt's row at a prompt.
  std::string row_;
  LocalClock clock_;
};

}  // namespace primi
