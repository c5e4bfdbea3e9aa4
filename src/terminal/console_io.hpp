// The one seam between the program and the outside: text out, lines and keys in, clearing, clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace primi {

// Time of day as the system reports it, to the hundredth of a second.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

// Backends: the real terminal (raw mode and a line editor), a plain stream (pipes and files),
// and the scripted console of the tests. All text crossing this seam is code page 850; a
// backend converts to and from the outside encoding.
class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;

  // Writes code-page-850 text; '\n' is a line end. The console has already applied its
  // 80-column wrap, so a backend writes exactly what it is given.
  virtual void write(std::string_view text) = 0;

  // Reads one answer line of at most INPUT_LINE_MAX characters, without its line end.
  // `column` is the line fill where the prompt left the cursor. A backend whose `echoes()` is
  // true has shown the answer itself, wrapped at 80 columns from `column`, and leaves the
  // cursor right after it; otherwise the console writes the echo. Empty at end of input.
  virtual std::optional<std::string> readLine(int column) = 0;

  // True when readLine shows the answer as it is typed (the terminal's line editor).
  virtual bool echoes() const = 0;

  // Waits for one key press and takes it; nothing is echoed. False at end of input.
  virtual bool readKey() = 0;

  // Empties the screen and puts the cursor at the top-left corner.
  virtual void clear() = 0;

  virtual TimeOfDay timeOfDay() = 0;
};

}  // namespace primi
