// The local time of day to the hundredth of a second.
#include "terminal/system_clock.hpp"

#include <ctime>

namespace primi {

namespace {

// The local time of a second of the system clock, hundredths 0.
TimeOfDay localTimeOf(std::time_t second) {
  std::tm local{};
  localtime_r(&second, &local);
  TimeOfDay t;
  t.hours = local.tm_hour;
  t.minutes = local.tm_min;
  t.seconds = local.tm_sec;
  return t;
}

}  // namespace

TimeOfDay LocalClock::read() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != second_) {
    whole_ = localTimeOf(now.tv_sec);
    second_ = now.tv_sec;
  }
  TimeOfDay t = whole_;
  t.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return t;
}

std::int64_t steadyMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace primi
