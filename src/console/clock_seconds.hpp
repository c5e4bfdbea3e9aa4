// Turning the time of day into the console's clock reading.
#pragma once

#include "terminal/console_io.hpp"

namespace primi {

// Seconds since midnight from the count of hundredths, as the nearest 32-bit float of
// hundredths / 100 (12:00:03.30 gives 43203.30078125).
float secondsOfDay(const TimeOfDay& time);

}  // namespace primi
