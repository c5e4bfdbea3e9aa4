// A ConsoleIo for tests: queued answer lines, key presses and end of input, a settable clock,
// and the screen recorded as text.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "limits.hpp"
#include "terminal/console_io.hpp"

namespace primi::test {

class ScriptedConsole : public ConsoleIo {
 public:
  // Input, consumed in the order queued. After the last event the input has ended.
  ScriptedConsole& line(std::string text);  // one answer line, without its line end
  ScriptedConsole& key();                   // one key press
  ScriptedConsole& endOfInput();            // the input ends here; later events are never read

  // The clock: one reading for every call, or a list of readings taken in order (the last one
  // then stays).
  void setClock(TimeOfDay reading);
  void setClock(std::vector<TimeOfDay> readings);

  // The output fails once `lines` more line ends have been written (a closed pipe, a vanished
  // terminal, a full disk: `fault` tells which): what follows is dropped and the reads give the
  // end of input, as the real backends do.
  void failOutputAfter(int lines, IoFault fault);

  // When true, readLine shows the answer itself, as a line editor does, wrapped at width()
  // from the column it was given; the console must then not echo it.
  void setEchoes(bool echoes) { echoes_ = echoes; }
  // The row width the console is to use, as on a narrow terminal window (80 unless set).
  void setWidth(int width) { width_ = width; }

  // Everything written, with "\f" where the screen was cleared.
  const std::string& screen() const { return screen_; }
  // The column each readLine call was given, in order.
  const std::vector<int>& readLineColumns() const { return readLineColumns_; }
  int keyReads() const { return keyReads_; }
  int clockReads() const { return clockReads_; }
  // Reads that found an event of the other kind (a line where a key was awaited or the
  // reverse); such a read ends the input. A correct script leaves this at 0.
  int mismatches() const { return mismatches_; }
  // Events never consumed.
  std::size_t pending() const { return events_.size(); }

  void write(std::string_view text) override;
  int width() override { return width_; }
  std::optional<std::string> readLine(int column) override;
  bool echoes() const override { return echoes_; }
  bool readKey() override;
  void clear() override;
  TimeOfDay timeOfDay() override;
  IoFault fault() const override { return fault_; }

 private:
  enum class Kind { Line, Key, End };
  struct Event {
    Kind kind;
    std::string text;
  };

  std::deque<Event> events_;
  std::vector<TimeOfDay> clock_{TimeOfDay{}};
  std::size_t nextReading_ = 0;
  bool echoes_ = false;
  int width_ = CONSOLE_WIDTH;
  std::string screen_;
  std::vector<int> readLineColumns_;
  int keyReads_ = 0;
  int clockReads_ = 0;
  int mismatches_ = 0;
  int linesBeforeFailure_ = -1;  // -1: the output never fails
  IoFault pendingFault_;
  IoFault fault_;
};

}  // namespace primi::test
