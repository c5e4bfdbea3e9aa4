// The one seam between the program and the outside: text out, lines and keys in, clearing, clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "limits.hpp"

namespace primi {

// Time of day as the system reports it, to the hundredth of a second.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;

  bool operator==(const TimeOfDay&) const = default;
};

// How the exchange with the outside has failed, if it has. A closed output (the reader of a
// pipe has gone) is a quiet end; a failed write or read is an error to report.
struct IoFault {
  enum class Kind { None, OutputClosed, WriteFailed, ReadFailed };
  Kind kind = Kind::None;
  int error = 0;  // errno of the failing call

  // True when nothing more can be shown: the dialogue and the lists must end.
  bool outputGone() const { return kind == Kind::OutputClosed || kind == Kind::WriteFailed; }
};

// Backends: the real terminal (raw mode and a line editor), a plain stream (pipes and files),
// and the scripted console of the tests. All text crossing this seam is code page 850; a
// backend converts to and from the outside encoding.
class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;

  // Writes code-page-850 text; '\n' is a line end. The console has already applied its wrap,
  // so a backend writes exactly what it is given.
  virtual void write(std::string_view text) = 0;

  // The bytes this backend writes for CP850 text, for writeConverted: a text converted once
  // and then repeated in many lines skips the conversion of every line. A backend that does
  // not say so takes CP850 in writeConverted as in write.
  virtual std::string converted(std::string_view text) const { return std::string(text); }
  // Writes bytes that converted() made (with ASCII between them); '\n' is a line end.
  virtual void writeConverted(std::string_view bytes) { write(bytes); }

  // The width of the console's rows: CONSOLE_WIDTH, or the window's columns on a terminal
  // that has fewer. Pipes and files, and windows of CONSOLE_WIDTH columns or more, keep the
  // CONSOLE_WIDTH layout.
  virtual int width() { return CONSOLE_WIDTH; }

  // Reads one answer line of at most INPUT_LINE_MAX characters, without its line end.
  // `column` is the line fill where the prompt left the cursor. A backend whose `echoes()` is
  // true has shown the answer itself, wrapped at the width() it last gave from `column`, and
  // leaves the cursor right after it; otherwise the console writes the echo. Empty at end of
  // input.
  virtual std::optional<std::string> readLine(int column) = 0;

  // True when readLine shows the answer as it is typed (the terminal's line editor).
  virtual bool echoes() const = 0;

  // Waits for one key press and takes it; nothing is echoed. False at end of input.
  virtual bool readKey() = 0;

  // Empties the screen and puts the cursor at the top-left corner.
  virtual void clear() = 0;

  virtual TimeOfDay timeOfDay() = 0;

  // The first failure of the output or the input so far. Once the output has gone a backend
  // writes nothing more and its reads give the end of input.
  virtual IoFault fault() const { return {}; }

  // Writes whatever is still held; the fault then tells how the run ended.
  virtual void finish() {}
};

}  // namespace primi
