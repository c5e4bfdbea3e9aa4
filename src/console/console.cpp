// The console conventions: the line fill, the wrap and the fit rule, answer lines, key wait,
// clearing and the clock.
#include "console/console.hpp"

#include <cstddef>

#include "checks.hpp"
#include "console/answer_reader.hpp"
#include "console/clock_seconds.hpp"
#include "limits.hpp"
#include "texts/console_texts.hpp"

namespace primi {

void Console::putCharacters(std::string& out, std::string_view text, Wrap wrap) {
  // In a window narrower than CONSOLE_WIDTH a text's row ends at its last blank rather than in
  // the middle of a word; rows of CONSOLE_WIDTH are cut at the width, as they always were.
  const bool byWords = wrap == Wrap::Words && width_ < CONSOLE_WIDTH;
  std::size_t blank = std::string::npos;  // in `out`: the current row's last blank but its first
  for (const char c : text) {
    // A full line wraps only when another character comes, so a full row and a line end take
    // one screen line. (A row can be fuller than the width after the window has narrowed.)
    if (lineFill_ >= width_) {
      if (byWords && c == ' ') {
        putLineEnd(out);  // the blank between two words is the line end
        blank = std::string::npos;
        continue;
      }
      if (byWords && blank != std::string::npos) {
        out[blank] = '\n';  // the word that does not fit moves to the next row
        lineFill_ = static_cast<int>(out.size() - blank - 1);
      } else {
        putLineEnd(out);
      }
      blank = std::string::npos;
    }
    if (byWords && c == ' ' && lineFill_ > 0) blank = out.size();
    out += c;
    ++lineFill_;
  }
}

void Console::putLineEnd(std::string& out) {
  out += '\n';
  lineFill_ = 0;
}

void Console::flush(const std::string& out) {
  if (!out.empty()) io_.write(out);
}

void Console::clearScreen() {
  io_.clear();
  lineFill_ = 0;
}

void Console::printText(std::string_view text, PrintEnd end) {
  takeWidth();
  std::string out;
  // Fit rule: a text that does not fit in what is left of a started line begins a new one.
  if (lineFill_ > 0 &&
      static_cast<std::ptrdiff_t>(text.size()) > std::ptrdiff_t{width_} - lineFill_) {
    putLineEnd(out);
  }
  putCharacters(out, text, Wrap::Words);
  if (end == PrintEnd::LineEnd) putLineEnd(out);
  flush(out);
}

void Console::printBareLine(std::string_view text) {
  std::string out(text);
  out += '\n';
  io_.write(out);
  lineFill_ = 0;
}

void Console::printWholeLines(std::string_view lines) {
  PRIMI_ASSERT(lineFill_ == 0 && (lines.empty() || lines.back() == '\n'));
#if defined(PRIMI_CHECKS)
  std::size_t lineStart = 0;
  for (std::size_t at = lines.find('\n'); at != std::string_view::npos;
       at = lines.find('\n', lineStart)) {
    PRIMI_ASSERT(at - lineStart <= static_cast<std::size_t>(CONSOLE_WIDTH));
    lineStart = at + 1;
  }
#endif
  if (!lines.empty()) io_.writeConverted(lines);
  takeWidth();  // for the lines of the next block
}

void Console::printNumber(double value, PrintEnd end) {
  printText(formatNumber(value) + ' ', end);
}

std::optional<std::string> Console::promptAndRead(std::string_view prompt, PromptMark mark) {
  // The prompt, the answer and its echo share one width, the one the editor is given too.
  takeWidth();
  std::string out;
  // A prompt is written outside the fit rule: it continues the current line.
  putCharacters(out, prompt);
  if (mark == PromptMark::Question) putCharacters(out, QUESTION_MARK);
  flush(out);
  std::optional<std::string> line = io_.readLine(lineFill_);
  if (!line) {
    inputEnded();
    return std::nullopt;
  }
  out.clear();
  if (io_.echoes()) {
    // The line editor has shown the answer with the same wrap; only the fill must follow it.
    for (std::size_t i = 0; i < line->size(); ++i) {
      if (lineFill_ >= width_) lineFill_ = 0;
      ++lineFill_;
    }
  } else {
    putCharacters(out, *line);
  }
  putLineEnd(out);
  flush(out);
  return line;
}

void Console::refuse(bool overflow) {
  takeWidth();
  std::string out;
  putLineEnd(out);
  if (overflow) {
    putCharacters(out, OVERFLOW_TEXT, Wrap::Words);
    putLineEnd(out);
  }
  putCharacters(out, REDO_FROM_START, Wrap::Words);
  putLineEnd(out);
  flush(out);
}

void Console::inputEnded() {
  if (lineFill_ > 0) {
    std::string out;
    putLineEnd(out);
    flush(out);
  }
  endProgram();
}

std::optional<std::string> Console::askText(std::string_view prompt, PromptMark mark) {
  for (;;) {
    const std::optional<std::string> line = promptAndRead(prompt, mark);
    if (!line) return std::nullopt;
    std::optional<std::string> answer = readTextAnswer(*line);
    if (answer) return answer;
    refuse(false);
  }
}

std::optional<double> Console::askNumber(std::string_view prompt, PromptMark mark) {
  for (;;) {
    const std::optional<std::string> line = promptAndRead(prompt, mark);
    if (!line) return std::nullopt;
    const NumberAnswer answer = readNumberAnswer(*line);
    if (answer.status == NumberAnswerStatus::Accepted) return answer.value;
    refuse(answer.status == NumberAnswerStatus::Overflow);
  }
}

bool Console::waitForKey() {
  if (io_.readKey()) return true;
  inputEnded();
  return false;
}

float Console::clockSeconds() {
  const TimeOfDay now = io_.timeOfDay();
  // Read for every candidate of a list, and the same for a hundredth of a second on end.
  if (now != lastTime_) {
    lastTime_ = now;
    lastReading_ = secondsOfDay(now);
  }
  return lastReading_;
}

void Console::endProgram() {
  ended_ = true;
}

}  // namespace primi
