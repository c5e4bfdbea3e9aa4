// The line editor against a small model of a terminal of 80 columns, and of narrower and wider
// ones: after every key the screen must show the prompt and the answer wrapped as the console
// wraps (and, on a narrow terminal, wrapped again by the terminal), with the cursor in place.
#include "terminal/line_editor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "limits.hpp"

namespace primi {
namespace {

// Just enough of a VT100: printable characters with the last-column wrap, CR, LF (sent by the
// driver as CR LF), ESC[nA, ESC[nB, ESC[nC, ESC[J, ESC[H, ESC[2J and BEL. Rows exist only once
// reached by a line end or a wrap, like rows below the last line of a full screen, so a move
// into nowhere shows. A resize keeps the rows and cuts or pads them, as xterm does.
struct ModelTerminal {
  int width = CONSOLE_WIDTH;
  std::vector<std::string> rows{std::string(CONSOLE_WIDTH, ' ')};
  int row = 0;
  int col = 0;
  bool pendingWrap = false;
  int bells = 0;
  int autoWraps = 0;  // the console's own line ends must make these unnecessary
  std::string errors;

  explicit ModelTerminal(int columns = CONSOLE_WIDTH)
      : width(columns), rows{std::string(columns, ' ')} {}

  void newRow() {
    ++row;
    if (row == static_cast<int>(rows.size())) rows.emplace_back(width, ' ');
  }
  void resize(int columns) {
    for (std::string& r : rows) r.resize(columns, ' ');
    width = columns;
    col = std::min(col, width - 1);
    pendingWrap = false;
  }
  void put(char c) {
    if (pendingWrap) {
      ++autoWraps;
      newRow();
      col = 0;
      pendingWrap = false;
    }
    rows[row][col] = c;
    if (col == width - 1) {
      pendingWrap = true;
    } else {
      ++col;
    }
  }
  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
          errors += "bare ESC; ";
          continue;
        }
        std::size_t j = i + 2;
        int n = 0;
        bool hasN = false;
        while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') {
          n = n * 10 + (bytes[j] - '0');
          hasN = true;
          ++j;
        }
        if (j >= bytes.size()) {
          errors += "cut sequence; ";
          break;
        }
        const char command = bytes[j];
        if (!hasN) n = 1;
        pendingWrap = false;
        switch (command) {
          case 'A':
            if (row - n < 0) errors += "up past the top; ";
            row = std::max(0, row - n);
            break;
          case 'B':
            if (row + n >= static_cast<int>(rows.size())) errors += "down into no row; ";
            row = std::min(static_cast<int>(rows.size()) - 1, row + n);
            break;
          case 'C':
            col = std::min(width - 1, col + n);
            break;
          case 'H':
            if (hasN) errors += "ESC[nH; ";
            row = 0;
            col = 0;
            break;
          case 'J':
            if (hasN && n == 2) {
              rows.assign(1, std::string(width, ' '));
              break;
            }
            if (hasN) errors += "ESC[nJ; ";
            for (int k = col; k < width; ++k) rows[row][k] = ' ';
            for (std::size_t r = row + 1; r < rows.size(); ++r) rows[r].assign(width, ' ');
            break;
          default:
            errors += std::string("unknown ESC[") + command + "; ";
        }
        i = j;
      } else if (c == '\r') {
        col = 0;
        pendingWrap = false;
      } else if (c == '\n') {
        newRow();
        col = 0;
        pendingWrap = false;
      } else if (c == '\a') {
        ++bells;
      } else {
        put(c);
      }
    }
  }
  std::string screen() const {
    std::string s;
    for (const std::string& r : rows) s += r.substr(0, r.find_last_not_of(' ') + 1) + "|";
    // Rows left blank below the answer look like no rows at all.
    while (s.size() >= 2 && s.ends_with("||")) s.pop_back();
    return s;
  }
};

// The bytes the console itself would write for the prompt and the first `count` characters of
// the answer, with the console's wrap.
std::string consoleBytes(int start, const std::string& line, std::size_t count) {
  std::string bytes(start, 'P');
  int fill = start;
  for (std::size_t i = 0; i < count; ++i) {
    if (fill == CONSOLE_WIDTH) {
      bytes += '\n';
      fill = 0;
    }
    bytes += line[i];
    ++fill;
  }
  return bytes;
}

// What the console itself would show for the prompt and the answer on a terminal of `width`.
ModelTerminal expectedScreen(int start, const std::string& line, int width = CONSOLE_WIDTH) {
  ModelTerminal t(width);
  t.feed(consoleBytes(start, line, line.size()));
  return t;
}

// Where the cursor belongs: on the character at `cursor`, or after the last one, as the
// terminal puts it when the console writes the text.
std::pair<int, int> expectedCursor(int start, const std::string& line, std::size_t cursor,
                                   int width = CONSOLE_WIDTH) {
  ModelTerminal t(width);
  if (cursor == line.size()) {
    t.feed(consoleBytes(start, line, line.size()));
    return {t.row, t.col};
  }
  std::string bytes = consoleBytes(start, line, cursor);
  if ((start + static_cast<int>(cursor)) % CONSOLE_WIDTH == 0 && start + cursor > 0) {
    bytes += '\n';
  }
  t.feed(bytes);
  if (t.pendingWrap) return {t.row + 1, 0};
  return {t.row, t.col};
}

// An editor after a prompt of `start` characters, on a model terminal of `width` columns.
struct Session {
  int start;
  int width;
  ModelTerminal term;
  LineEditor editor;
  std::string lastUpdate;
  Session(int startColumn, const std::vector<std::string>& history = {},
          int columns = CONSOLE_WIDTH)
      : start(startColumn),
        width(columns),
        term(columns),
        editor(startColumn, history, columns, std::string(startColumn, 'P')) {
    term.feed(std::string(start, 'P'));
  }
  LineEditor::Outcome press(Key key) {
    LineEditor::Update u = editor.apply(key);
    lastUpdate = u.screen;
    term.feed(u.screen);
    return u.outcome;
  }
  void type(std::string_view text) {
    for (char c : text) press(Key{KeyKind::Char, c});
  }
  void press(KeyKind kind, int times = 1) {
    for (int i = 0; i < times; ++i) press(Key{kind, 0});
  }
  void resize(int columns) {
    term.resize(columns);
    width = columns;
    LineEditor::Update u = editor.resize(columns);
    lastUpdate = u.screen;
    term.feed(u.screen);
  }
  // The screen and the cursor match what the console would show.
  void check(const std::string& context) {
    const std::string where =
        context + " start=" + std::to_string(start) + " width=" + std::to_string(width);
    const ModelTerminal want = expectedScreen(start, editor.line(), width);
    EXPECT_EQ(term.screen(), want.screen()) << where;
    const auto [row, col] = expectedCursor(start, editor.line(), editor.cursor(), width);
    EXPECT_EQ(term.row, row) << where << " cursor=" << editor.cursor();
    EXPECT_EQ(term.col, col) << where << " cursor=" << editor.cursor();
    if (width >= CONSOLE_WIDTH) {
      EXPECT_EQ(term.autoWraps, 0) << where;
    }
    EXPECT_EQ(term.errors, "") << where;
  }
};

// Widths of the terminal: the console's own, narrower ones (also one that divides 80 and one
// that does not divide a prompt's length) and a wider one.
constexpr int WIDTHS[] = {CONSOLE_WIDTH, 60, 40, 33, 17, 100};

TEST(LineEditor, EditingVerbs) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string line;
    std::size_t cursor;
  };
  auto c = [](char ch) { return Key{KeyKind::Char, ch}; };
  auto k = [](KeyKind kind) { return Key{kind, 0}; };
  using K = KeyKind;
  const Case cases[] = {
      {"insert in the middle",
       {c('1'), c('x'), c('0'), k(K::Left), k(K::Left), k(K::Delete), c('0')},
       "100",
       2},
      {"backspace", {c('1'), c('2'), c('3'), k(K::Left), k(K::Backspace)}, "13", 1},
      {"backspace at the start", {c('1'), k(K::Home), k(K::Backspace)}, "1", 0},
      {"delete at the end", {c('1'), k(K::Delete)}, "1", 1},
      {"home and end", {c('b'), k(K::Home), c('a'), k(K::End), c('c')}, "abc", 3},
      {"right stops at the end", {c('a'), k(K::Home), k(K::Right), k(K::Right), c('b')}, "ab", 2},
      {"left stops at the start", {c('a'), k(K::Left), k(K::Left), c('b')}, "ba", 1},
      {"kill to start", {c('a'), c('b'), c('c'), k(K::Left), k(K::KillToStart)}, "c", 0},
      {"kill to end", {c('a'), c('b'), c('c'), k(K::Home), k(K::Right), k(K::KillToEnd)}, "a", 1},
      {"ctrl-d deletes under the cursor", {c('a'), c('b'), k(K::Home), k(K::CtrlD)}, "b", 0},
      {"ctrl-d at the end of a line does nothing", {c('a'), k(K::CtrlD)}, "a", 1},
      {"escape and other keys do nothing", {c('a'), k(K::Escape), k(K::Other)}, "a", 1},
      {"up without history does nothing", {c('a'), k(K::Up), k(K::Down)}, "a", 1},
      // Words are runs of letters and digits; Ctrl-W deletes back to a blank, as in a shell.
      {"word left", {c('1'), c('2'), c(' '), c('3'), c('4'), c(' '), k(K::WordLeft)}, "12 34 ", 3},
      {"word left twice",
       {c('1'), c(','), c('3'), c('4'), k(K::WordLeft), k(K::WordLeft)},
       "1,34",
       0},
      {"word right", {c('1'), c('2'), c(' '), c('3'), k(K::Home), k(K::WordRight)}, "12 3", 2},
      {"word right to the end",
       {c('1'), c(' '), c('3'), k(K::Home), k(K::WordRight), k(K::WordRight), k(K::WordRight)},
       "1 3",
       3},
      {"ctrl-w", {c('1'), c(' '), c('2'), c(','), c('3'), c(' '), k(K::KillWordBefore)}, "1 ", 2},
      {"ctrl-w in the middle",
       {c('1'), c('2'), c(' '), c('3'), c('4'), k(K::Left), k(K::KillWordBefore)},
       "12 4",
       3},
      {"ctrl-w at the start", {c('1'), k(K::Home), k(K::KillWordBefore)}, "1", 0},
      {"ctrl-t in the middle", {c('1'), c('2'), c('3'), k(K::Left), k(K::Transpose)}, "132", 3},
      {"ctrl-t at the end", {c('1'), c('2'), c('3'), k(K::Transpose)}, "132", 3},
      {"ctrl-t at the start does nothing", {c('1'), c('2'), k(K::Home), k(K::Transpose)}, "12", 0},
      {"ctrl-l keeps the answer", {c('1'), c('2'), k(K::Left), k(K::ClearScreen)}, "12", 1},
  };
  for (int width : WIDTHS) {
    for (int start : {0, 33, 79, 80}) {
      for (const Case& tc : cases) {
        Session s(start, {}, width);
        for (const Key& key : tc.keys) {
          EXPECT_EQ(s.press(key), LineEditor::Outcome::Editing) << tc.what;
          s.check(tc.what);
        }
        EXPECT_EQ(s.editor.line(), tc.line) << tc.what << " start=" << start;
        EXPECT_EQ(s.editor.cursor(), tc.cursor) << tc.what << " start=" << start;
      }
    }
  }
}

TEST(LineEditor, ExactBytesOfUpdates) {
  Session s(33);
  s.type("1");
  EXPECT_EQ(s.lastUpdate, "1") << "typing at the end echoes just the character";
  s.type("00");
  s.press(KeyKind::Left);
  EXPECT_EQ(s.lastUpdate, "\r\x1b[35C");
  s.type("x");
  EXPECT_EQ(s.lastUpdate, "\r\x1b[33C\x1b[J10x0\r\x1b[36C");
  s.press(KeyKind::Enter);
  EXPECT_EQ(s.lastUpdate, "\r\x1b[37C") << "Enter leaves the cursor after the last character";

  // A 60-character answer from column 33 takes two rows: 47 on the first, 13 on the next.
  Session w(33);
  w.type(std::string(47, 'a'));
  w.type("b");
  EXPECT_EQ(w.lastUpdate, "\nb") << "the 81st character of a row comes after a line end";
  w.type(std::string(12, 'c'));
  w.check("two rows");
  w.press(KeyKind::Home);
  EXPECT_EQ(w.lastUpdate, "\x1b[1A\r\x1b[33C");
  w.press(KeyKind::Delete);
  EXPECT_EQ(w.lastUpdate,
            "\x1b[J" + std::string(46, 'a') + "b\n" + std::string(12, 'c') + "\x1b[1A\r\x1b[33C");
  w.check("after a delete across the wrap");
  w.press(KeyKind::End);
  EXPECT_EQ(w.lastUpdate, "\x1b[1B\r\x1b[12C");
}

TEST(LineEditor, RandomEditsKeepTheScreenRight) {
  const KeyKind verbs[] = {KeyKind::Backspace,      KeyKind::Delete,    KeyKind::Left,
                           KeyKind::Right,          KeyKind::Home,      KeyKind::End,
                           KeyKind::KillToStart,    KeyKind::KillToEnd, KeyKind::WordLeft,
                           KeyKind::WordRight,      KeyKind::Transpose, KeyKind::Left,
                           KeyKind::KillWordBefore, KeyKind::Up,        KeyKind::Down};
  std::mt19937 rng(2024);
  for (int width : WIDTHS) {
    for (int start : {0, 1, 20, 33, 47, 79, 80}) {
      for (int round = 0; round < 8; ++round) {
        Session s(start, {std::string(150, 'h'), "h h"}, width);
        for (int step = 0; step < 400; ++step) {
          const unsigned r = rng() % 100;
          if (r < 70) {
            s.press(Key{KeyKind::Char, static_cast<char>(r < 2 ? '\x8A' : 'a' + r % 26)});
          } else {
            s.press(verbs[r % std::size(verbs)]);
          }
          if (r % 50 == 1) s.press(Key{KeyKind::Char, ' '});
          s.check("round " + std::to_string(round) + " step " + std::to_string(step));
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

TEST(LineEditor, AnswerEndsWhereTheConsoleContinues) {
  // After Enter the console writes a line end; the next text must start on the row below the
  // answer's last row, also when the answer ends exactly at the end of a row.
  for (int width : WIDTHS) {
    for (int start : {0, 33, 40, 60, 80}) {
      for (int length : {0, 1, 7, 20, 27, 47, 80, 127, 160, 255}) {
        Session s(start, {}, width);
        s.type(std::string(length, 'z'));
        s.press(KeyKind::Home);
        EXPECT_EQ(s.press(Key{KeyKind::Enter, 0}), LineEditor::Outcome::Done);
        s.term.feed("\nNEXT");
        ModelTerminal want = expectedScreen(start, s.editor.line(), width);
        want.feed("\nNEXT");
        const std::string where = "width=" + std::to_string(width) +
                                  " start=" + std::to_string(start) +
                                  " length=" + std::to_string(length);
        EXPECT_EQ(s.term.screen(), want.screen()) << where;
        EXPECT_EQ(s.term.row, want.row) << where;
        EXPECT_EQ(s.term.errors, "") << where;
      }
    }
  }
}

TEST(LineEditor, RefusesThe256thCharacterWithABell) {
  Session s(33);
  s.type(std::string(INPUT_LINE_MAX, '9'));
  EXPECT_EQ(s.term.bells, 0);
  s.type("8");
  EXPECT_EQ(s.lastUpdate, "\a");
  s.type(std::string(1000, '8'));
  EXPECT_EQ(s.term.bells, 1) << "a paste past the limit rings once";
  EXPECT_EQ(s.editor.line(), std::string(INPUT_LINE_MAX, '9'));
  s.press(KeyKind::Home);
  s.type("7");
  EXPECT_EQ(s.term.bells, 2) << "also in the middle of the line";
  s.press(KeyKind::Backspace);  // nothing to delete before the cursor at the start
  s.press(KeyKind::Delete);
  s.type("7");
  EXPECT_EQ(s.editor.line(), "7" + std::string(INPUT_LINE_MAX - 1, '9'));
  s.check("full line");
}

TEST(LineEditor, HistoryRecallsEarlierAnswers) {
  Session s(33, {"100", "3", ""});
  s.type("12");
  s.press(KeyKind::Up);
  EXPECT_EQ(s.editor.line(), "");
  s.press(KeyKind::Up);
  EXPECT_EQ(s.editor.line(), "3");
  s.press(KeyKind::Up);
  EXPECT_EQ(s.editor.line(), "100");
  s.check("recalled");
  s.press(KeyKind::Up);
  EXPECT_EQ(s.editor.line(), "100") << "the oldest answer is the top";
  s.type("0");
  s.press(KeyKind::Down, 3);
  EXPECT_EQ(s.editor.line(), "12") << "down past the newest brings back the typed line";
  s.press(KeyKind::Down);
  EXPECT_EQ(s.editor.line(), "12");
  s.press(KeyKind::Up, 3);
  EXPECT_EQ(s.editor.line(), "1000") << "an edited entry keeps its edit during this line";
  s.check("edited entry");

  Session longer(33, {std::string(200, 'x')});
  longer.type("5");
  longer.press(KeyKind::Up);
  longer.check("a long recalled answer");
  longer.press(KeyKind::Down);
  longer.check("back to the short one");
  EXPECT_EQ(longer.editor.line(), "5");
}

TEST(LineEditor, ResizeRedrawsForTheNewWidth) {
  // The model keeps its rows on a resize and cuts them, as a terminal that does not rewrap.
  struct Resize {
    int from;
    int to;
  };
  const Resize resizes[] = {{80, 60}, {80, 40}, {60, 40}, {100, 33}, {80, 17}, {40, 80}};
  for (const Resize& r : resizes) {
    for (int length : {0, 10, 47, 60, 100, 200}) {
      // A terminal that grows keeps the rows it had; the editor cannot tell then whether they
      // were rewrapped, and redraws from the lower guess: test it on an answer of one row.
      if (r.to > r.from && 33 + length > r.from) continue;
      for (std::size_t back : {std::size_t{0}, std::size_t{7}}) {
        Session s(33, {}, r.from);
        s.type(std::string(static_cast<std::size_t>(length), '4'));
        for (std::size_t i = 0; i < back && i < static_cast<std::size_t>(length); ++i) {
          s.press(KeyKind::Left);
        }
        const std::string where = "from " + std::to_string(r.from) + " to " + std::to_string(r.to) +
                                  " length " + std::to_string(length);
        s.resize(r.to);
        s.check("after the resize, " + where);
        s.type("12345678901234567890");
        s.press(KeyKind::Home);
        s.type("9");
        s.check("edited after the resize, " + where);
        s.press(KeyKind::End);
        s.press(KeyKind::Backspace);
        s.check("end and backspace after the resize, " + where);
      }
    }
  }
}

TEST(LineEditor, ContinueRedrawsOnTheRowTheShellLeft) {
  for (int width : {80, 40}) {
    for (int length : {0, 5, 60, 130}) {
      Session s(33, {}, width);
      s.type(std::string(static_cast<std::size_t>(length), '6'));
      s.press(KeyKind::Left);
      // Stopped: the shell writes its lines and leaves the cursor at the start of a new row.
      s.term.feed("\n[1]+ Stopped\nfg\n");
      const std::size_t base = static_cast<std::size_t>(s.term.row);
      const LineEditor::Update u = s.editor.redrawOnNewRow();
      s.term.feed(u.screen);
      const ModelTerminal want = expectedScreen(33, s.editor.line(), width);
      std::string shown;
      for (std::size_t r = base; r < s.term.rows.size(); ++r) {
        shown += s.term.rows[r].substr(0, s.term.rows[r].find_last_not_of(' ') + 1) + "|";
      }
      while (shown.size() >= 2 && shown.ends_with("||")) shown.pop_back();
      EXPECT_EQ(shown, want.screen()) << "width=" << width << " length=" << length;
      const auto [row, col] = expectedCursor(33, s.editor.line(), s.editor.cursor(), width);
      EXPECT_EQ(s.term.row - static_cast<int>(base), row) << "length=" << length;
      EXPECT_EQ(s.term.col, col) << "length=" << length;
      EXPECT_EQ(s.term.errors, "");
      EXPECT_EQ(s.term.rows[base - 1].substr(0, 2), "fg") << "the shell's lines stay";
    }
  }
}

TEST(LineEditor, CtrlDOnAnEmptyLineEndsTheInput) {
  Session s(33);
  EXPECT_EQ(s.press(Key{KeyKind::CtrlD, 0}), LineEditor::Outcome::EndOfInput);
  EXPECT_EQ(s.lastUpdate, "");
  Session t(33);
  t.type("1");
  t.press(KeyKind::Backspace);
  EXPECT_EQ(t.press(Key{KeyKind::CtrlD, 0}), LineEditor::Outcome::EndOfInput);
}

}  // namespace
}  // namespace primi
