// The local time of day as the backends read it: the same as the C library's conversion of the
// system clock, also across the change of a second.
#include <gtest/gtest.h>

#include <ctime>

#include "terminal/system_clock.hpp"

namespace primi {
namespace {

// Hundredths of the day of the local time at `at`.
long long localHundredths(const timespec& at) {
  std::tm local{};
  localtime_r(&at.tv_sec, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 100 +
         at.tv_nsec / 10'000'000;
}

long long hundredthsOf(const TimeOfDay& t) {
  return ((t.hours * 60LL + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

TEST(LocalClock, ReadsTheLocalTimeAcrossTheChangeOfASecond) {
  LocalClock clock;
  timespec first{};
  clock_gettime(CLOCK_REALTIME, &first);
  int readings = 0;
  int secondsCrossed = 0;
  std::time_t lastSecond = first.tv_sec;
  // Until two changes of the second have come (at most about two seconds).
  while (secondsCrossed < 2) {
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_REALTIME, &before);
    const TimeOfDay read = clock.read();
    clock_gettime(CLOCK_REALTIME, &after);
    ++readings;
    if (after.tv_sec != lastSecond) {
      ++secondsCrossed;
      lastSecond = after.tv_sec;
    }
    const long long low = localHundredths(before);
    const long long high = localHundredths(after);
    if (high < low) continue;  // midnight between the two
    const long long value = hundredthsOf(read);
    ASSERT_TRUE(value >= low && value <= high)
        << "reading " << readings << ": " << value << " outside " << low << " .. " << high;
  }
}

}  // namespace
}  // namespace primi
