// The console conventions: printing with the fit rule and wrap, answer lines, key wait, clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/format_number.hpp"
#include "console/leading_number.hpp"
#include "limits.hpp"
#include "terminal/console_io.hpp"

namespace primi {

// What follows a printed item.
enum class PrintEnd { Stay, LineEnd };
// What stands between a prompt and the answer: nothing, or "? ".
enum class PromptMark { None, Question };

// Which program the console serves: the dialogue, or the batch form, whose lines are bare
// digits with no wrap, for other programs to read.
enum class ListForm { Numbered, Bare };

class Console {
 public:
  explicit Console(ConsoleIo& io, ListForm listForm = ListForm::Numbered)
      : io_(io), listForm_(listForm) {}

  ListForm listForm() const { return listForm_; }
  // Writes the text and a line end as they are: no fit rule and no wrap (ListForm::Bare).
  void printBareLine(std::string_view text);

  // Writes whole lines from the start of a line, each of at most width() characters when they
  // were made and ended by a line end: what printText would write for them, since there the fit
  // rule and the wrap change nothing. One write for many lines. The lines are ASCII and texts
  // that converted() gave, so the backend writes them without looking at every byte.
  void printWholeLines(std::string_view lines);
  // The bytes the backend writes for a CP850 text (ConsoleIo::converted).
  std::string converted(std::string_view text) const { return io_.converted(text); }

  void clearScreen();
  // Writes the text by the fit rule, then what `end` asks for.
  void printText(std::string_view text, PrintEnd end);
  // printText of formatNumber(value) followed by one blank.
  void printNumber(double value, PrintEnd end);

  // Prompts and reads an answer; refused answers are handled here ("Redo from start").
  // Empty when the input has ended: the program must then end as endProgram does.
  std::optional<std::string> askText(std::string_view prompt, PromptMark mark);
  std::optional<double> askNumber(std::string_view prompt, PromptMark mark);
  // False when the input has ended.
  bool waitForKey();

  // Seconds since midnight to the hundredth, as the nearest 32-bit float.
  float clockSeconds();

  // Ends the dialogue: nothing is printed and no key is awaited; main then returns.
  void endProgram();
  // True once the program is to end: the dialogue has ended, the input is over, or the output
  // has gone (a closed pipe, a vanished terminal, a failed write). The prime lines check it
  // after every line, the dialogue after every list.
  bool ended() const { return ended_ || io_.fault().outputGone(); }

  // Characters already written on the current line, 0 to the row width.
  int lineFill() const { return lineFill_; }
  // The width of the console's rows as last read from the backend (ConsoleIo::width), at the
  // last item, prompt or block of lines: CONSOLE_WIDTH, or fewer on a narrow terminal window.
  int width() const { return width_; }

 private:
  // Reads the row width for what is written next.
  void takeWidth() { width_ = io_.width(); }
  // How a row that is full breaks: at the width (prompts and answers, which the editor wraps
  // the same way), or, in a window narrower than CONSOLE_WIDTH, at the last blank (texts).
  enum class Wrap { Characters, Words };
  // Appends characters to out with the wrap that waits for the next character.
  void putCharacters(std::string& out, std::string_view text, Wrap wrap = Wrap::Characters);
  void putLineEnd(std::string& out);
  void flush(const std::string& out);
  // Prompt, the answer line read and echoed, its line end; empty at end of input.
  std::optional<std::string> promptAndRead(std::string_view prompt, PromptMark mark);
  void refuse(bool overflow);
  void inputEnded();

  ConsoleIo& io_;
  ListForm listForm_;
  int lineFill_ = 0;
  int width_ = CONSOLE_WIDTH;
  bool ended_ = false;
  TimeOfDay lastTime_{-1, 0, 0, 0};  // the last clock reading's time, none yet
  float lastReading_ = 0;
};

}  // namespace primi
