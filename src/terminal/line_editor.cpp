// Line editing and its screen updates.
//
// Bytes this file writes to the terminal:
//   ESC [ n A   cursor up n rows            ESC [ n B   cursor down n rows
//   ESC [ n C   cursor right n columns      ESC [ J     erase from the cursor to the screen's end
//   CR          cursor to column 0          LF          next row (the driver sends CR LF), and
//                                                       the screen scrolls at the bottom
//   BEL         the bell: a 256th character is refused
//   ESC [ H ESC [ 2 J                       the clearing of Ctrl-L
//
// The console writes a line end before the character that would overfill one of its rows (80
// columns, or the window's width when that was narrower as the prompt was written). A terminal
// narrower than that wraps each such row once more by itself, so one row of the console takes
// ceil(row width / width) rows there; the editor counts rows of the terminal, not of the
// console.
//
// After a character in the last column a terminal keeps its cursor in that column until the
// next character ("pending"), which then goes to the start of the next row; a cursor movement
// ends that state. The editor keeps track of it: a character that belongs at the start of a
// row the terminal wraps into is written from the pending state (the character before it is
// written again when needed), since a movement cannot reach a row that does not exist yet.
#include "terminal/line_editor.hpp"

#include <algorithm>

#include "checks.hpp"
#include "terminal/control_sequences.hpp"

namespace primi {
namespace {

void appendSequence(std::string& out, int count, char command) {
  out += "\x1b[";
  out += std::to_string(count);
  out += command;
}

bool isWordChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0x80;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

LineEditor::LineEditor(int startColumn, const std::vector<std::string>& history, int width,
                       std::string prompt, int lineWidth)
    : lineWidth_(std::clamp(lineWidth, 1, CONSOLE_WIDTH)),
      start_(std::clamp(startColumn, 0, lineWidth_)),
      width_(std::max(width, 1)),
      prompt_(std::move(prompt)),
      entries_(history) {
  entries_.emplace_back();
  entry_ = entries_.size() - 1;
  terminal_ = cursorCell();
  pending_ = start_ > 0 && cellAt(start_ - 1).col == width_ - 1;
  lowestRow_ = terminal_.row;
}

LineEditor::Cell LineEditor::cellAt(int p) const {
  const int rowsPerConsoleRow = (lineWidth_ + width_ - 1) / width_;
  const int consoleRow = p / lineWidth_;
  const int consoleCol = p % lineWidth_;
  return Cell{consoleRow * rowsPerConsoleRow + consoleCol / width_, consoleCol % width_};
}

LineEditor::Cell LineEditor::after(int p) const {
  Cell cell = cellAt(p);
  cell.col = std::min(cell.col + 1, width_ - 1);
  return cell;
}

LineEditor::Cell LineEditor::cursorCell() const {
  if (cursor_ < line_.size()) return cellAt(start_ + static_cast<int>(cursor_));
  // After the last character, which may have left the cursor pending in the last column.
  const int p = start_ + static_cast<int>(line_.size());
  return p == 0 ? Cell{0, 0} : after(p - 1);
}

void LineEditor::moveTo(Cell to, std::string& out) {
  PRIMI_ASSERT(to.row <= lowestRow_);
  const bool moves = to.row != terminal_.row || to.col != terminal_.col;
  if (to.row < terminal_.row) appendSequence(out, terminal_.row - to.row, 'A');
  if (to.row > terminal_.row) appendSequence(out, to.row - terminal_.row, 'B');
  if (to.col != terminal_.col) {
    out += '\r';
    if (to.col > 0) appendSequence(out, to.col, 'C');
  }
  if (moves) pending_ = false;
  terminal_ = to;
}

void LineEditor::moveToWrite(Cell to, std::string& out) {
  if (pending_ && to.row == terminal_.row && to.col == terminal_.col) {
    // The next character would go to the row below: move onto the cell itself.
    out += '\r';
    if (to.col > 0) appendSequence(out, to.col, 'C');
    pending_ = false;
    return;
  }
  moveTo(to, out);
}

void LineEditor::writeAt(int p, std::string& out) {
  char c = ' ';
  if (p >= start_) {
    c = line_[static_cast<std::size_t>(p - start_)];
  } else if (p < static_cast<int>(prompt_.size())) {
    c = prompt_[static_cast<std::size_t>(p)];
  }
  out += c;
  const Cell cell = cellAt(p);
  terminal_ = after(p);
  pending_ = cell.col == width_ - 1;
  lowestRow_ = std::max(lowestRow_, cell.row);
}

void LineEditor::writeRun(int from, int to, std::string& out) {
  for (int p = from; p < to; ++p) {
    if (p > from && p % lineWidth_ == 0) {
      out += '\n';
      terminal_ = Cell{cellAt(p).row, 0};
      pending_ = false;
    }
    writeAt(p, out);
  }
}

void LineEditor::reach(int p, std::string& out) {
  const Cell cell = cellAt(p);
  if (p == 0 || cell.row <= lowestRow_) return moveToWrite(cell, out);
  // A row the terminal has never shown: entered from the end of the row above.
  if (p % lineWidth_ == 0) {
    moveTo(after(p - 1), out);
    out += '\n';
    terminal_ = Cell{cell.row, 0};
    pending_ = false;
    lowestRow_ = cell.row;
    return;
  }
  const Cell before = after(p - 1);
  if (pending_ && terminal_.row == before.row && terminal_.col == before.col) return;
  moveTo(cellAt(p - 1), out);
  if (p - 1 >= start_ || p - 1 < static_cast<int>(prompt_.size())) {
    writeAt(p - 1, out);  // written again, so the terminal wraps by itself
  } else {
    out += '\n';  // a prompt character the editor does not know: a line end reaches the row
    terminal_ = Cell{cell.row, 0};
    pending_ = false;
    lowestRow_ = cell.row;
  }
}

void LineEditor::redraw(std::string& out) {
  const int end = start_ + static_cast<int>(line_.size());
  const bool anchorRowShown = start_ == 0 || cellAt(start_).row <= lowestRow_;
  if (line_.empty() && !anchorRowShown) {
    // Nothing was ever written below the prompt's row: there is nothing to erase.
    moveToCursor(out);
    return;
  }
  reach(start_, out);
  // A pending cursor stands on the last character of the row above: erasing would take it.
  // It is pending only when the row below was never shown, so nothing needs erasing then.
  if (!pending_) out += "\x1b[J";
  writeRun(start_, end, out);
  moveToCursor(out);
}

void LineEditor::writeWhole(std::string& out) {
  terminal_ = Cell{0, 0};
  pending_ = false;
  lowestRow_ = 0;
  writeRun(0, start_ + static_cast<int>(line_.size()), out);
  moveToCursor(out);
}

void LineEditor::insert(char c, std::string& out) {
  if (line_.size() >= INPUT_LINE_MAX) {
    // One bell for a run of refused characters: a long paste rings once, not once a character.
    if (!bellRung_) out += '\a';
    bellRung_ = true;
    return;
  }
  if (cursor_ < line_.size()) {
    line_.insert(cursor_, 1, c);
    ++cursor_;
    redraw(out);
    return;
  }
  // Typing at the end writes just the character, after a line end when the console's row is
  // full; where the terminal wraps by itself, the pending cursor takes the character there.
  const int p = start_ + static_cast<int>(line_.size());
  line_.push_back(c);
  ++cursor_;
  const Cell end = p == 0 ? Cell{0, 0} : after(p - 1);
  const bool atEnd = terminal_.row == end.row && terminal_.col == end.col;
  if (atEnd && p > 0 && p % lineWidth_ == 0) {
    out += '\n';
    terminal_ = Cell{cellAt(p).row, 0};
    pending_ = false;
  } else if (!(atEnd && pending_ && cellAt(p).col == 0)) {
    reach(p, out);
  }
  writeAt(p, out);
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

void LineEditor::transpose(std::string& out) {
  // As in a shell: the character before the cursor moves over the one under it; at the end
  // of the line the last two change places.
  if (cursor_ == 0 || line_.size() < 2) return;
  if (cursor_ == line_.size()) --cursor_;
  std::swap(line_[cursor_ - 1], line_[cursor_]);
  ++cursor_;
  redraw(out);
}

std::size_t LineEditor::wordStartBefore(std::size_t from) const {
  while (from > 0 && !isWordChar(line_[from - 1])) --from;
  while (from > 0 && isWordChar(line_[from - 1])) --from;
  return from;
}

std::size_t LineEditor::wordEndAfter(std::size_t from) const {
  while (from < line_.size() && !isWordChar(line_[from])) ++from;
  while (from < line_.size() && isWordChar(line_[from])) ++from;
  return from;
}

std::size_t LineEditor::blankWordStartBefore(std::size_t from) const {
  while (from > 0 && isBlank(line_[from - 1])) --from;
  while (from > 0 && !isBlank(line_[from - 1])) --from;
  return from;
}

LineEditor::Update LineEditor::resize(int width) {
  Update u;
  const int shownRow = terminal_.row;  // where the cursor is if the terminal did not rewrap
  width_ = std::max(width, 1);
  const int rewrappedRow = cursorCell().row;  // where it is if the terminal rewrapped
  const int row = std::min(shownRow, rewrappedRow);
  u.screen += '\r';
  if (row > 0) appendSequence(u.screen, row, 'A');
  u.screen += "\x1b[J";
  writeWhole(u.screen);
  return u;
}

LineEditor::Update LineEditor::redrawOnNewRow() {
  Update u;
  u.screen = "\r\x1b[J";
  writeWhole(u.screen);
  return u;
}

bool LineEditor::move(KeyKind kind, std::string& out) {
  switch (kind) {
    case KeyKind::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case KeyKind::Right:
      if (cursor_ < line_.size()) ++cursor_;
      break;
    case KeyKind::WordLeft:
      cursor_ = wordStartBefore(cursor_);
      break;
    case KeyKind::WordRight:
      cursor_ = wordEndAfter(cursor_);
      break;
    case KeyKind::Home:
      cursor_ = 0;
      break;
    case KeyKind::End:
      cursor_ = line_.size();
      break;
    default:
      return false;
  }
  moveToCursor(out);
  return true;
}

void LineEditor::edit(Key key, std::string& out) {
  switch (key.kind) {
    case KeyKind::Char:
      insert(key.ch, out);
      break;
    case KeyKind::Backspace:
      if (cursor_ > 0) erase(cursor_ - 1, cursor_, out);
      break;
    case KeyKind::CtrlD:  // on a line that is not empty
    case KeyKind::Delete:
      if (cursor_ < line_.size()) erase(cursor_, cursor_ + 1, out);
      break;
    case KeyKind::KillToStart:
      erase(0, cursor_, out);
      break;
    case KeyKind::KillToEnd:
      if (cursor_ < line_.size()) erase(cursor_, line_.size(), out);
      break;
    case KeyKind::KillWordBefore:
      erase(blankWordStartBefore(cursor_), cursor_, out);
      break;
    case KeyKind::Transpose:
      transpose(out);
      break;
    case KeyKind::ClearScreen:
      out += CLEAR_SCREEN;
      writeWhole(out);
      break;
    case KeyKind::Up:
      if (entry_ > 0) recall(entry_ - 1, out);
      break;
    case KeyKind::Down:
      if (entry_ + 1 < entries_.size()) recall(entry_ + 1, out);
      break;
    default:  // Escape, Other, and Resized: the owner knows the new width and calls resize()
      break;
  }
}

LineEditor::Update LineEditor::apply(Key key) {
  if (key.kind != KeyKind::Char) bellRung_ = false;
  Update u;
  switch (key.kind) {
    case KeyKind::Continued:
      return redrawOnNewRow();
    case KeyKind::CtrlD:
      if (!line_.empty()) break;
      u.outcome = Outcome::EndOfInput;
      return u;
    case KeyKind::Enter:
      cursor_ = line_.size();
      moveToCursor(u.screen);
      u.outcome = Outcome::Done;
      return u;
    default:
      break;
  }
  if (!move(key.kind, u.screen)) edit(key, u.screen);
  return u;
}

}  // namespace primi
