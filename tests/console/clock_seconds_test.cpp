// The clock reading: the nearest 32-bit float of the hundredths count / 100.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>

#include "console/clock_seconds.hpp"
#include "console/console.hpp"
#include "support/scripted_console.hpp"

namespace primi {
namespace {

TEST(ClockSeconds, KnownTimesOfDay) {
  struct ClockCase {
    TimeOfDay time;
    double seconds;
  };
  const ClockCase cases[] = {
      {{0, 0, 0, 0}, 0},
      {{0, 0, 0, 1}, 0.00999999977648258209228515625},
      {{0, 0, 1, 50}, 1.5},
      {{9, 6, 7, 99}, 32767.990234375},  // below 32768 s: steps of 1/512
      {{9, 6, 8, 1}, 32768.01171875},    // above: steps of 1/256
      {{12, 0, 0, 0}, 43200},
      {{12, 0, 0, 5}, 43200.05078125},
      {{12, 0, 3, 30}, 43203.30078125},
      {{18, 12, 16, 0}, 65536},
      {{18, 12, 16, 1}, 65536.0078125},  // above 65536 s: steps of 1/128
      {{20, 0, 0, 33}, 72000.328125},
      {{23, 59, 59, 99}, 86399.9921875},
  };
  for (const ClockCase& c : cases) {
    EXPECT_EQ(static_cast<double>(secondsOfDay(c.time)), c.seconds)
        << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds << "."
        << c.time.hundredths;
  }
}

// The decimal text "seconds.hh" read by from_chars as a float is correctly rounded: an oracle
// that shares nothing with the conversion under test.
float nearestFloat(long hundredths) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
  float value = -1;
  std::from_chars(text, text + n, value);
  return value;
}

TEST(ClockSeconds, NearestFloatAcrossTheDay) {
  auto check = [](long h) {
    const TimeOfDay time{static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
                         static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
    ASSERT_EQ(secondsOfDay(time), nearestFloat(h)) << "hundredths=" << h;
  };
  // Every hundredth around each change of the float's step, and a stride over the whole day.
  for (const long start : {0L, 3276000L, 6553600L, 8640000L - 60000L}) {
    for (long h = start; h < start + 60000; ++h) check(h);
  }
  for (long h = 0; h < 8640000; h += 97) check(h);
}

TEST(ClockSeconds, ConsoleReadsTheBackendClock) {
  test::ScriptedConsole io;
  io.setClock(std::vector<TimeOfDay>{{12, 0, 3, 30}, {0, 0, 0, 5}});
  Console console(io);
  EXPECT_EQ(console.clockSeconds(), 43203.30078125f);
  EXPECT_EQ(console.clockSeconds(), nearestFloat(5));
  EXPECT_EQ(io.clockReads(), 2);
}

}  // namespace
}  // namespace primi
