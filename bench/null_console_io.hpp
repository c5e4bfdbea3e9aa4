// A console backend that drops the program's output, so the searches can be timed without a
// terminal. It counts line ends and keeps the start of the output when asked, so a benchmark
// can check that it timed a search that printed what it should.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/console_io.hpp"

namespace primi::bench {

class NullConsoleIo final : public ConsoleIo {
 public:
  // keepBytes: how much of the output's start to keep in `head` (0 keeps nothing).
  explicit NullConsoleIo(std::size_t keepBytes = 0) : keepBytes_(keepBytes) {}

  void write(std::string_view text) override {
    lineEnds += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (head.size() < keepBytes_) head.append(text.substr(0, keepBytes_ - head.size()));
  }
  std::optional<std::string> readLine(int) override { return std::nullopt; }
  bool echoes() const override { return false; }
  bool readKey() override { return false; }
  void clear() override {}
  // A fixed noon: the benchmarks must not depend on the time of day.
  TimeOfDay timeOfDay() override { return TimeOfDay{12, 0, 0, 0}; }

  std::size_t lineEnds = 0;
  std::string head;

 private:
  std::size_t keepBytes_;
};

}  // namespace primi::bench
