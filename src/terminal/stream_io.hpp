// The console backend for input that is not a terminal: pipes and files.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/codepage.hpp"
#include "terminal/console_io.hpp"
#include "terminal/output_buffer.hpp"

namespace primi {

// Lines end at LF (a CR before it is dropped); input is decoded from the charset to CP850 and a
// line keeps its first INPUT_LINE_MAX characters. Nothing is echoed here: the console writes
// the echo. Output is converted, buffered and written at every line end and before every read;
// to a terminal, control bytes in it are shown as '?'. When the output has gone (the reader
// of the pipe has left) the program ends at once with status 0.
class StreamIo : public ConsoleIo {
 public:
  // `outputIsTerminal` chooses how the screen is cleared: the terminal's escape sequence, or a
  // form feed for a file or pipe.
  StreamIo(int inFd, int outFd, Charset charset, bool outputIsTerminal);

  void write(std::string_view text) override;
  std::optional<std::string> readLine(int column) override;
  bool echoes() const override { return false; }
  bool readKey() override;
  void clear() override;
  TimeOfDay timeOfDay() override;

 private:
  // The next input byte, or nothing at end of input (or on a read error).
  std::optional<unsigned char> nextByte();
  std::optional<unsigned char> peekByte();
  // Ends the process, status 0, once the output has gone.
  void endIfOutputClosed();
  // Appends a decoded character to the line while it has room.
  void takeChar(char c, std::string& line);

  int inFd_;
  Charset charset_;
  bool outputIsTerminal_;
  OutputBuffer out_;
  std::array<char, 4096> inBuffer_{};
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;
  bool inputEnded_ = false;
  // A key wait took a CR: an LF right after it belongs to the same key.
  bool skipLf_ = false;
};

}  // namespace primi
