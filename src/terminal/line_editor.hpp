// The answer-line editor: keys in, the line and the screen bytes that show it out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "limits.hpp"
#include "terminal/key_decoder.hpp"

namespace primi {

// A pure state machine, so it is tested without a terminal. The answer starts at the column
// where the prompt left the cursor and wraps at the console's row width (CONSOLE_WIDTH, or less
// on a narrow window) exactly as the console wraps its output: a line end comes before the
// character that would overfill a row. The text stored and echoed depends only on that width;
// the cursor arithmetic follows the terminal's real width, which also wraps a row of the
// console that is wider than itself (a window made narrower while the answer is typed). Screen
// updates are CP850 text and escape sequences, each meant for one write.
class LineEditor {
 public:
  enum class Outcome { Editing, Done, EndOfInput };
  struct Update {
    std::string screen;
    Outcome outcome = Outcome::Editing;
  };

  // `startColumn` is the line fill after the prompt, 0 to `lineWidth`; `history` holds the
  // earlier answers, oldest first, for Up and Down; `width` is the terminal's width in columns;
  // `prompt` is what the console has written on the prompt's row, written again when the whole
  // row is redrawn (Ctrl-L, a resize, a continue after a stop); `lineWidth` is the width of the
  // console's rows, 1 to CONSOLE_WIDTH.
  LineEditor(int startColumn, const std::vector<std::string>& history, int width = CONSOLE_WIDTH,
             std::string prompt = {}, int lineWidth = CONSOLE_WIDTH);

  Update apply(Key key);
  // The terminal now has `width` columns. The prompt's row and the answer are written again from
  // the row where the prompt now starts: on a terminal that rewraps its rows on a resize that
  // row is not known for sure, and the editor takes the lower of the two guesses, so that it
  // never writes over what stands above the prompt.
  Update resize(int width);
  // The program has been continued after a stop, and the shell has left the cursor at the start
  // of a row of its own: the prompt's row and the answer are written again there.
  Update redrawOnNewRow();

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }

 private:
  struct Cell {
    int row = 0;  // counted from the prompt's first row on the terminal
    int col = 0;
  };

  // The terminal cell of the character at console position `p` (prompt included).
  Cell cellAt(int p) const;
  // Where the terminal's cursor stands after writing the character at `p`.
  Cell after(int p) const;
  Cell cursorCell() const;
  // Moves the terminal's cursor to `to`, appending the sequences to `out`.
  void moveTo(Cell to, std::string& out);
  void moveToCursor(std::string& out) { moveTo(cursorCell(), out); }
  // As moveTo, for writing at `to`: a cursor pending on that cell is moved onto it.
  void moveToWrite(Cell to, std::string& out);
  // Puts the terminal's cursor where the character at `p` is written next, also when its row
  // has not been shown yet.
  void reach(int p, std::string& out);
  // Writes the character at console position `p` (a prompt or an answer character) where the
  // terminal's cursor stands.
  void writeAt(int p, std::string& out);
  // Writes positions [from, to) one after the other, from where the character at `from` goes.
  void writeRun(int from, int to, std::string& out);
  // Rewrites the answer from its start, clears what an older, longer answer left below, and
  // puts the cursor back.
  void redraw(std::string& out);
  // Writes the prompt's row and the answer with the cursor at the prompt's first cell.
  void writeWhole(std::string& out);
  // The cursor keys; false for any other key.
  bool move(KeyKind kind, std::string& out);
  // The keys that change the answer or the screen, and the history.
  void edit(Key key, std::string& out);
  void insert(char c, std::string& out);
  void erase(std::size_t from, std::size_t to, std::string& out);
  void recall(std::size_t entry, std::string& out);
  void transpose(std::string& out);
  std::size_t wordStartBefore(std::size_t from) const;
  std::size_t wordEndAfter(std::size_t from) const;
  std::size_t blankWordStartBefore(std::size_t from) const;

  int lineWidth_;
  int start_;
  int width_;
  std::string prompt_;
  std::string line_;
  std::size_t cursor_ = 0;
  Cell terminal_;          // where the terminal's cursor is now
  bool pending_ = false;   // the cursor waits in the last column after a character written there
  int lowestRow_ = 0;      // the lowest row this answer has ever reached on screen
  bool bellRung_ = false;  // for the refused characters typed since the last other key
  // The earlier answers and, last, the line being typed; Up and Down move through them.
  std::vector<std::string> entries_;
  std::size_t entry_;
};

}  // namespace primi
