// The time of day from the system clock, in the local time zone; a steady clock in milliseconds.
#pragma once

#include <cstdint>

#include "terminal/console_io.hpp"

namespace primi {

// Hours, minutes, seconds and hundredths of the current local time. A backend reads it for every
// candidate of a list: the conversion to local time, which takes the C library's time-zone
// lock, is made once per second of the system clock, since within one second only the
// hundredths change.
class LocalClock {
 public:
  TimeOfDay read();

 private:
  std::int64_t second_ = -1;  // the system clock's second that whole_ holds, none yet
  TimeOfDay whole_{};         // its local time, hundredths 0
};

// Milliseconds of the monotonic clock, for the timing of output blocks.
std::int64_t steadyMilliseconds();

}  // namespace primi
