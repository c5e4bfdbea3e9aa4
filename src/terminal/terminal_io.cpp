// The terminal backend: editor-driven answers, key presses, ANSI clearing.
#include "terminal/terminal_io.hpp"

#include <algorithm>

#include "limits.hpp"
#include "terminal/control_sequences.hpp"
#include "terminal/line_editor.hpp"
#include "terminal/system_clock.hpp"
#include "terminal/window_size.hpp"

namespace primi {

// Runs the dialogue on a terminal: output is buffered in out_, and keys from keys_ drive a
// LineEditor whose screen updates are written at once. The text of the current row, row_, links
// the two: write() builds it, and readLine() hands it to the editor and picks the answer history
// by it. Both reads flush first, so the prompt is out before the wait, and give up once a write
// has failed.
TerminalIo::TerminalIo(int inFd, int outFd, Charset charset)
    : rawMode_(inFd, outFd), out_(outFd, charset), keys_(inFd, charset), outFd_(outFd) {}

void TerminalIo::write(std::string_view text) {
  out_.write(text);
  // What stands on the current row, for the editor's redraws of the prompt's row.
  const std::size_t lineEnd = text.rfind('\n');
  // Only what follows the last line end is on the row now; otherwise the row grows, cut at
  // CONSOLE_WIDTH: with 5 places left, 8 characters add 5.
  if (lineEnd != std::string_view::npos) {
    row_.assign(text.substr(lineEnd + 1));
  } else if (row_.size() < CONSOLE_WIDTH) {
    row_.append(text.substr(0, CONSOLE_WIDTH - row_.size()));
  }
}

int TerminalIo::width() {
  // The flag starts out true, so the first call reads the real width.
  if (takeWidthChanged()) columns_ = terminalColumns(outFd_);
  lineWidth_ = std::clamp(columns_, 1, CONSOLE_WIDTH);
  return lineWidth_;
}

std::optional<std::string> TerminalIo::readLine(int column) {
  out_.flush();
  takeContinued();  // a stop before this prompt: the screen holds the prompt as written
  // Dropped before the columns are read below, so a later resize still reaches the editor.
  takeResized();
  std::vector<std::string>& history = histories_[row_];
  LineEditor editor(column, history, terminalColumns(outFd_), row_, lineWidth_);
  while (out_.error() == 0) {
    const std::optional<Key> key = keys_.next();
    if (!key) return std::nullopt;
    const LineEditor::Update update =
        key->kind == KeyKind::Resized ? editor.resize(terminalColumns(outFd_)) : editor.apply(*key);
    if (!update.screen.empty()) out_.writeNow(update.screen);
    if (update.outcome == LineEditor::Outcome::EndOfInput) return std::nullopt;
    if (update.outcome == LineEditor::Outcome::Done) {
      // Empty answers and immediate repeats are not stored: 5, 5, 7, 5 leaves 5, 7, 5.
      if (!editor.line().empty() && (history.empty() || history.back() != editor.line())) {
        history.push_back(editor.line());
      }
      return editor.line();
    }
  }
  return std::nullopt;  // the terminal has gone
}

bool TerminalIo::readKey() {
  out_.flush();
  if (out_.error() != 0) return false;
  for (;;) {
    const std::optional<Key> key = keys_.next();
    if (!key) return false;
    // A continue or a resize is no key press, so the wait goes on.
    if (key->kind != KeyKind::Continued && key->kind != KeyKind::Resized) return true;
  }
}

void TerminalIo::clear() {
  out_.write(CLEAR_SCREEN);
  row_.clear();
}

TimeOfDay TerminalIo::timeOfDay() {
  return clock_.read();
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
