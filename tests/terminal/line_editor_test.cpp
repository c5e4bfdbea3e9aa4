// The line editor against a small model of an 80-column terminal: after every key the screen
// must show the prompt and the answer wrapped as the console wraps, with the cursor in place.
#include "terminal/line_editor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "limits.hpp"

namespace primi {
namespace {

// Just enough of a VT100: printable characters with the last-column wrap, CR, LF (sent by the
// driver as CR LF), ESC[nA, ESC[nB, ESC[nC, ESC[J and BEL. Rows exist only once reached by a
// line end, like rows below the last line of a full screen, so a move into nowhere shows.
struct ModelTerminal {
  std::vector<std::string> rows{std::string(CONSOLE_WIDTH, ' ')};
  int row = 0;
  int col = 0;
  bool pendingWrap = false;
  int bells = 0;
  int autoWraps = 0;  // the console's own line ends must make these unnecessary
  std::string errors;

  void newRow() {
    ++row;
    if (row == static_cast<int>(rows.size())) rows.emplace_back(CONSOLE_WIDTH, ' ');
  }
  void put(char c) {
    if (pendingWrap) {
      ++autoWraps;
      newRow();
      col = 0;
      pendingWrap = false;
    }
    rows[row][col] = c;
    if (col == CONSOLE_WIDTH - 1) {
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
            col = std::min(CONSOLE_WIDTH - 1, col + n);
            break;
          case 'J':
            if (hasN) errors += "ESC[nJ; ";
            for (int k = col; k < CONSOLE_WIDTH; ++k) rows[row][k] = ' ';
            for (std::size_t r = row + 1; r < rows.size(); ++r) rows[r].assign(CONSOLE_WIDTH, ' ');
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

// What the console itself would show for the prompt and the answer, with the console's wrap.
ModelTerminal expectedScreen(int start, const std::string& line) {
  ModelTerminal t;
  std::string bytes(start, 'P');
  int fill = start;
  for (char c : line) {
    if (fill == CONSOLE_WIDTH) {
      bytes += '\n';
      fill = 0;
    }
    bytes += c;
    ++fill;
  }
  t.feed(bytes);
  return t;
}

// Where the cursor belongs: on the character at `cursor`, or after the last one.
std::pair<int, int> expectedCursor(int start, const std::string& line, std::size_t cursor) {
  const int p = start + static_cast<int>(cursor);
  if (cursor == line.size() && p > 0 && p % CONSOLE_WIDTH == 0) {
    return {p / CONSOLE_WIDTH - 1, CONSOLE_WIDTH - 1};
  }
  return {p / CONSOLE_WIDTH, p % CONSOLE_WIDTH};
}

// An editor after a prompt of `start` characters, on a model terminal.
struct Session {
  int start;
  ModelTerminal term;
  LineEditor editor;
  std::string lastUpdate;
  Session(int startColumn, const std::vector<std::string>& history = {})
      : start(startColumn), editor(startColumn, history) {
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
  // The screen and the cursor match what the console would show.
  void check(const std::string& context) {
    const ModelTerminal want = expectedScreen(start, editor.line());
    EXPECT_EQ(term.screen(), want.screen()) << context << " start=" << start;
    const auto [row, col] = expectedCursor(start, editor.line(), editor.cursor());
    EXPECT_EQ(term.row, row) << context << " start=" << start << " cursor=" << editor.cursor();
    EXPECT_EQ(term.col, col) << context << " start=" << start << " cursor=" << editor.cursor();
    EXPECT_EQ(term.autoWraps, 0) << context;
    EXPECT_EQ(term.errors, "") << context;
  }
};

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
  };
  for (int start : {0, 33, 79, 80}) {
    for (const Case& tc : cases) {
      Session s(start);
      for (const Key& key : tc.keys) {
        EXPECT_EQ(s.press(key), LineEditor::Outcome::Editing) << tc.what;
        s.check(tc.what);
      }
      EXPECT_EQ(s.editor.line(), tc.line) << tc.what << " start=" << start;
      EXPECT_EQ(s.editor.cursor(), tc.cursor) << tc.what << " start=" << start;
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
  const KeyKind verbs[] = {KeyKind::Backspace,   KeyKind::Delete,   KeyKind::Left,
                           KeyKind::Right,       KeyKind::Home,     KeyKind::End,
                           KeyKind::KillToStart, KeyKind::KillToEnd};
  std::mt19937 rng(2024);
  for (int start : {0, 1, 33, 47, 79, 80}) {
    for (int round = 0; round < 20; ++round) {
      Session s(start);
      for (int step = 0; step < 400; ++step) {
        const unsigned r = rng() % 100;
        if (r < 70) {
          s.press(Key{KeyKind::Char, static_cast<char>(r < 2 ? '\x8A' : 'a' + r % 26)});
        } else {
          s.press(verbs[r % std::size(verbs)]);
        }
        s.check("round " + std::to_string(round) + " step " + std::to_string(step));
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(LineEditor, AnswerEndsWhereTheConsoleContinues) {
  // After Enter the console writes a line end; the next text must start on the row below the
  // answer's last row, also when the answer ends exactly at the end of a row.
  for (int start : {0, 33, 80}) {
    for (int length : {0, 1, 47, 80, 127, 160, 255}) {
      Session s(start);
      s.type(std::string(length, 'z'));
      s.press(KeyKind::Home);
      EXPECT_EQ(s.press(Key{KeyKind::Enter, 0}), LineEditor::Outcome::Done);
      s.term.feed("\nNEXT");
      ModelTerminal want = expectedScreen(start, s.editor.line());
      want.feed("\nNEXT");
      EXPECT_EQ(s.term.screen(), want.screen()) << "start=" << start << " length=" << length;
      EXPECT_EQ(s.term.row, want.row) << "start=" << start << " length=" << length;
    }
  }
}

TEST(LineEditor, RefusesThe256thCharacterWithABell) {
  Session s(33);
  s.type(std::string(INPUT_LINE_MAX, '9'));
  EXPECT_EQ(s.term.bells, 0);
  s.type("8");
  EXPECT_EQ(s.lastUpdate, "\a");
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
