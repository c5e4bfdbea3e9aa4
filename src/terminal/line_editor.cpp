// Line editing and its screen updates.
//
// Bytes this file writes to the terminal:
//   ESC [ n A   cursor up n rows            ESC [ n B   cursor down n rows
//   ESC [ n C   cursor right n columns      ESC [ J     erase from the cursor to the screen's end
//   CR          cursor to column 0          LF          next row (the driver sends CR LF), and
//                                                       the screen scrolls at the bottom
//   BEL         the bell: a 256th character is refused
//
// After a character in the last column a terminal keeps its cursor in that column until the
// next character; a cursor movement starts from there. The console writes a line end before
// any character that would be the 81st of a row, so to the console's output a cursor in the
// last column is the same as a cursor after a full row, and the editor never has to recreate
// that pending state.
#include "terminal/line_editor.hpp"

#include <algorithm>

#include "checks.hpp"
#include "limits.hpp"

namespace primi {
namespace {

void appendSequence(std::string& out, int count, char command) {
  out += "\x1b[";
  out += std::to_string(count);
  out += command;
}

}  // namespace

LineEditor::LineEditor(int startColumn, const std::vector<std::string>& history)
    : start_(std::clamp(startColumn, 0, CONSOLE_WIDTH)),
      terminal_{0, std::min(start_, CONSOLE_WIDTH - 1)},
      entries_(history) {
  entries_.emplace_back();
  entry_ = entries_.size() - 1;
}

LineEditor::Cell LineEditor::cellOf(std::size_t index) const {
  const int p = start_ + static_cast<int>(index);
  return Cell{p / CONSOLE_WIDTH, p % CONSOLE_WIDTH};
}

LineEditor::Cell LineEditor::cursorCell() const {
  if (cursor_ < line_.size()) return cellOf(cursor_);
  // After the last character: at the end of a full row the cursor stays in its last column.
  const int p = start_ + static_cast<int>(line_.size());
  if (p > 0 && p % CONSOLE_WIDTH == 0) return Cell{p / CONSOLE_WIDTH - 1, CONSOLE_WIDTH - 1};
  return Cell{p / CONSOLE_WIDTH, p % CONSOLE_WIDTH};
}

void LineEditor::moveTo(Cell to, std::string& out) {
  if (to.row < terminal_.row) appendSequence(out, terminal_.row - to.row, 'A');
  if (to.row > terminal_.row) appendSequence(out, to.row - terminal_.row, 'B');
  if (to.col != terminal_.col) {
    out += '\r';
    if (to.col > 0) appendSequence(out, to.col, 'C');
  }
  terminal_ = to;
}

void LineEditor::redraw(std::string& out) {
  moveTo(Cell{0, std::min(start_, CONSOLE_WIDTH - 1)}, out);
  int row = 0;
  int fill = start_;
  if (start_ < CONSOLE_WIDTH) {
    out += "\x1b[J";
  } else if (!line_.empty() || lowestRow_ > 0) {
    // The prompt filled its row: the answer starts on the next one. Erasing here would take
    // the prompt's last character.
    out += '\n';
    out += "\x1b[J";
    row = 1;
    fill = 0;
  }
  for (char c : line_) {
    if (fill == CONSOLE_WIDTH) {
      out += '\n';
      ++row;
      fill = 0;
    }
    out += c;
    ++fill;
  }
  terminal_ = Cell{row, std::min(fill, CONSOLE_WIDTH - 1)};
  lowestRow_ = std::max(lowestRow_, row);
  moveTo(cursorCell(), out);
}

void LineEditor::insert(char c, std::string& out) {
  if (line_.size() >= INPUT_LINE_MAX) {
    out += '\a';
    return;
  }
  if (cursor_ < line_.size()) {
    line_.insert(cursor_, 1, c);
    ++cursor_;
    redraw(out);
    return;
  }
  // Typing at the end writes just the character, after a line end when the row is full.
  PRIMI_ASSERT(terminal_.row == cursorCell().row && terminal_.col == cursorCell().col);
  const int p = start_ + static_cast<int>(line_.size());
  line_.push_back(c);
  ++cursor_;
  if (p > 0 && p % CONSOLE_WIDTH == 0) out += '\n';
  out += c;
  const Cell written = cellOf(line_.size() - 1);
  terminal_ = Cell{written.row, std::min(written.col + 1, CONSOLE_WIDTH - 1)};
  lowestRow_ = std::max(lowestRow_, written.row);
}

void LineEditor::erase(std::size_t from, std::size_t to, std::string& out) {
  if (from >= to) return;
  line_.erase(from, to - from);
  cursor_ = from;
  redraw(out);
}

void LineEditor::recall(std::size_t entry, std::string& out) {
  entries_[entry_] = line_;  // edits to a recalled answer last until Enter, as in a shell
  entry_ = entry;
  line_ = entries_[entry_];
  cursor_ = line_.size();
  redraw(out);
}

LineEditor::Update LineEditor::apply(Key key) {
  Update u;
  std::string& out = u.screen;
  switch (key.kind) {
    case KeyKind::Char:
      insert(key.ch, out);
      break;
    case KeyKind::Backspace:
      if (cursor_ > 0) erase(cursor_ - 1, cursor_, out);
      break;
    case KeyKind::CtrlD:
      if (line_.empty()) {
        u.outcome = Outcome::EndOfInput;
        break;
      }
      [[fallthrough]];
    case KeyKind::Delete:
      if (cursor_ < line_.size()) erase(cursor_, cursor_ + 1, out);
      break;
    case KeyKind::Left:
      if (cursor_ > 0) --cursor_;
      moveTo(cursorCell(), out);
      break;
    case KeyKind::Right:
      if (cursor_ < line_.size()) ++cursor_;
      moveTo(cursorCell(), out);
      break;
    case KeyKind::Home:
      cursor_ = 0;
      moveTo(cursorCell(), out);
      break;
    case KeyKind::End:
      cursor_ = line_.size();
      moveTo(cursorCell(), out);
      break;
    case KeyKind::KillToStart:
      erase(0, cursor_, out);
      break;
    case KeyKind::KillToEnd:
      if (cursor_ < line_.size()) erase(cursor_, line_.size(), out);
      break;
    case KeyKind::Up:
      if (entry_ > 0) recall(entry_ - 1, out);
      break;
    case KeyKind::Down:
      if (entry_ + 1 < entries_.size()) recall(entry_ + 1, out);
      break;
    case KeyKind::Enter:
      cursor_ = line_.size();
      moveTo(cursorCell(), out);
      u.outcome = Outcome::Done;
      break;
    case KeyKind::Escape:
    case KeyKind::Other:
      break;
  }
  return u;
}

}  // namespace primi
