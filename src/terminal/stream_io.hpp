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
#include "terminal/system_clock.hpp"

namespace primi {

// Lines end at LF, at CR LF or at a lone CR; a UTF-8 byte-order mark at the very start of the
// input is skipped. Input is decoded from the charset to CP850 and a
// line keeps its first INPUT_LINE_MAX characters. Nothing is echoed here: the console writes
// the echo. Output is converted and buffered: to a terminal it is written at every line end,
// and control bytes in it are shown as '?'; to a file or a pipe in large blocks (OutputBuffer).
// Both are written before every read and by finish(). Once the output has gone or the input
// has failed, fault() says so, nothing more is written and every read gives the end of input.
class StreamIo : public ConsoleIo {
 public:
  // `outputIsTerminal` chooses how the screen is cleared (the terminal's escape sequence, or a
  // form feed for a file or pipe) and how output is flushed; `clock` times the output blocks.
  StreamIo(int inFd, int outFd, Charset charset, bool outputIsTerminal,
           MillisecondClock clock = steadyMilliseconds);

  void write(std::string_view text) override;
  // Off a terminal, the locale's charset; to a terminal, CP850 through write() as it stands.
  std::string converted(std::string_view text) const override;
  void writeConverted(std::string_view bytes) override;
  // The window's columns when the output is a terminal narrower than CONSOLE_WIDTH.
  int width() override;
  std::optional<std::string> readLine(int column) override;
  bool echoes() const override { return false; }
  bool readKey() override;
  void clear() override;
  TimeOfDay timeOfDay() override;
  IoFault fault() const override;
  void finish() override;

  // Lines keep their first `characters` characters from now on (INPUT_LINE_MAX until then).
  void setLineMax(std::size_t characters) { lineMax_ = characters; }

 protected:
  // For a backend that reads a terminal through this one.
  int inputFd() const { return inFd_; }
  bool inputBuffered() const { return inPos_ < inEnd_; }
  bool inputAtEnd() const { return inputEnded_; }
  void flushOutput() { out_.flush(); }
  // Writes text as it is, control bytes included.
  void writeUnfiltered(std::string_view text) { out_.write(text); }

 private:
  // The next input byte, or nothing at end of input (or on a read error).
  std::optional<unsigned char> nextByte();
  std::optional<unsigned char> peekByte();
  // Writes what is held before a read; false when the output has gone or the input failed.
  bool readyToRead();
  // Reads what has arrived into the buffer after what it holds; false at the end of input.
  bool readMore();
  void skipByteOrderMark();
  // Appends a decoded character to the line while it has room.
  void takeChar(char c, std::string& line);

  int inFd_;
  std::size_t lineMax_;
  Charset charset_;
  bool outputIsTerminal_;
  int outFd_;
  OutputBuffer out_;
  std::array<char, 4096> inBuffer_{};
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;
  bool inputEnded_ = false;
  int readError_ = 0;       // errno of a failed read
  bool startSeen_ = false;  // the byte-order mark has been looked for
  // A key wait or a line took a CR: an LF right after it belongs to the same key or line end.
  bool skipLf_ = false;
  LocalClock clock_;
};

}  // namespace primi
