// The scripted console of the tests.
#include "support/scripted_console.hpp"

#include <utility>

#include "limits.hpp"

namespace primi::test {

// Plays a queued script of input events to the console and records what the console writes as
// text. The chaining calls append events, and the two read calls take them from the front; a read
// that meets the wrong kind counts a mismatch and empties the queue, so the input ends there. Once
// fault_ reports the output gone, writes and clears are dropped and both reads give the end of
// input.
ScriptedConsole& ScriptedConsole::line(std::string text) {
  events_.push_back({Kind::Line, std::move(text)});
  return *this;
}

ScriptedConsole& ScriptedConsole::key() {
  events_.push_back({Kind::Key, {}});
  return *this;
}

ScriptedConsole& ScriptedConsole::endOfInput() {
  events_.push_back({Kind::End, {}});
  return *this;
}

void ScriptedConsole::setClock(TimeOfDay reading) {
  setClock(std::vector<TimeOfDay>{reading});
}

void ScriptedConsole::setClock(std::vector<TimeOfDay> readings) {
  // An empty list becomes one default reading, so clock_ keeps at least one entry for timeOfDay to
  // index.
  clock_ = readings.empty() ? std::vector<TimeOfDay>{TimeOfDay{}} : std::move(readings);
  nextReading_ = 0;
}

void ScriptedConsole::failOutputAfter(int lines, IoFault fault) {
  linesBeforeFailure_ = lines;
  pendingFault_ = fault;
  if (lines == 0) fault_ = fault;
}

void ScriptedConsole::write(std::string_view text) {
  for (const char c : text) {
    if (fault_.outputGone()) return;
    screen_ += c;
    // With a count of 2, the second line end is still recorded, then fault_ is set and the rest of
    // the text is dropped. A count of -1 or 0 is not counted down.
    if (c == '\n' && linesBeforeFailure_ > 0 && --linesBeforeFailure_ == 0) fault_ = pendingFault_;
  }
}

std::optional<std::string> ScriptedConsole::readLine(int column) {
  readLineColumns_.push_back(column);
  if (fault_.outputGone()) return std::nullopt;
  // An End event is not popped, so later reads end here too.
  if (events_.empty() || events_.front().kind == Kind::End) return std::nullopt;
  if (events_.front().kind != Kind::Line) {
    ++mismatches_;
    events_.clear();
    return std::nullopt;
  }
  std::string answer = std::move(events_.front().text);
  events_.pop_front();
  // The real backends keep at most INPUT_LINE_MAX characters of a line.
  if (answer.size() > INPUT_LINE_MAX) answer.resize(INPUT_LINE_MAX);
  if (echoes_) {
    // The break comes before the character that no longer fits: from column 78 at width 80, two
    // characters are shown and the third starts a new row.
    int fill = column;
    for (char c : answer) {
      if (fill >= width_) {
        screen_ += '\n';
        fill = 0;
      }
      screen_ += c;
      ++fill;
    }
  }
  return answer;
}

bool ScriptedConsole::readKey() {
  ++keyReads_;
  if (fault_.outputGone()) return false;
  if (events_.empty() || events_.front().kind == Kind::End) return false;
  if (events_.front().kind != Kind::Key) {
    ++mismatches_;
    events_.clear();
    return false;
  }
  events_.pop_front();
  return true;
}

void ScriptedConsole::clear() {
  if (fault_.outputGone()) return;
  screen_ += '\f';
}

TimeOfDay ScriptedConsole::timeOfDay() {
  ++clockReads_;
  const TimeOfDay reading = clock_[nextReading_];
  if (nextReading_ + 1 < clock_.size()) ++nextReading_;
  return reading;
}

}  // namespace primi::test
