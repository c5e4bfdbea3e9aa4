// The terminal backend: editor-driven answers, key presses, ANSI clearing.
#include "terminal/terminal_io.hpp"

#include "terminal/line_editor.hpp"
#include "terminal/system_clock.hpp"
#include "texts/console_texts.hpp"

namespace primi {

TerminalIo::TerminalIo(int inFd, int outFd, Charset charset)
    : rawMode_(inFd), out_(outFd, charset), keys_(inFd, charset) {}

void TerminalIo::write(std::string_view text) {
  out_.write(text);
}

std::optional<std::string> TerminalIo::readLine(int column) {
  out_.flush();
  LineEditor editor(column, history_);
  while (out_.error() == 0) {
    const std::optional<Key> key = keys_.next();
    if (!key) return std::nullopt;
    const LineEditor::Update update = editor.apply(*key);
    if (!update.screen.empty()) out_.writeNow(update.screen);
    if (update.outcome == LineEditor::Outcome::EndOfInput) return std::nullopt;
    if (update.outcome == LineEditor::Outcome::Done) {
      if (!editor.line().empty() && (history_.empty() || history_.back() != editor.line())) {
        history_.push_back(editor.line());
      }
      return editor.line();
    }
  }
  return std::nullopt;  // the terminal has gone
}

bool TerminalIo::readKey() {
  out_.flush();
  if (out_.error() != 0) return false;
  return keys_.next().has_value();
}

void TerminalIo::clear() {
  out_.write(CLEAR_SCREEN);
}

TimeOfDay TerminalIo::timeOfDay() {
  return readTimeOfDay();
}

IoFault TerminalIo::fault() const {
  if (out_.error() != 0) return {IoFault::Kind::WriteFailed, out_.error()};
  if (keys_.readError() != 0) return {IoFault::Kind::ReadFailed, keys_.readError()};
  return {};
}

void TerminalIo::finish() {
  out_.flush();
}

}  // namespace primi
