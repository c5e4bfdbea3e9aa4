// The answer-line editor: keys in, the line and the screen bytes that show it out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/key_decoder.hpp"

namespace primi {

// A pure state machine, so it is tested without a terminal. The answer starts at the column
// where the prompt left the cursor and wraps at CONSOLE_WIDTH exactly as the console wraps its
// output: a line end comes before the 81st character of a row. Screen updates are CP850 text
// and escape sequences, each meant for one write.
class LineEditor {
 public:
  enum class Outcome { Editing, Done, EndOfInput };
  struct Update {
    std::string screen;
    Outcome outcome = Outcome::Editing;
  };

  // `startColumn` is the line fill after the prompt, 0 to CONSOLE_WIDTH; `history` holds the
  // earlier answers, oldest first, for Up and Down.
  LineEditor(int startColumn, const std::vector<std::string>& history);

  Update apply(Key key);
  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }

 private:
  struct Cell {
    int row = 0;  // counted from the prompt's row
    int col = 0;
  };

  Cell cellOf(std::size_t index) const;
  Cell cursorCell() const;
  // Moves the terminal's cursor to `to`, appending the sequences to `out`.
  void moveTo(Cell to, std::string& out);
  // Rewrites the answer from its start, clears what an older, longer answer left below, and
  // puts the cursor back.
  void redraw(std::string& out);
  void insert(char c, std::string& out);
  void erase(std::size_t from, std::size_t to, std::string& out);
  void recall(std::size_t entry, std::string& out);

  int start_;
  std::string line_;
  std::size_t cursor_ = 0;
  Cell terminal_;      // where the terminal's cursor is now
  int lowestRow_ = 0;  // the lowest row this answer has ever reached on screen
  // The earlier answers and, last, the line being typed; Up and Down move through them.
  std::vector<std::string> entries_;
  std::size_t entry_;
};

}  // namespace primi
