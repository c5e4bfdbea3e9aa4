// The time of day from the system clock, in the local time zone; a steady clock in milliseconds.
#pragma once

#include <cstdint>

#include "terminal/console_io.hpp"

namespace primi {

// Hours, minutes, seconds and hundredths of the current local time.
TimeOfDay readTimeOfDay();

// Milliseconds of the monotonic clock, for the timing of output blocks.
std::int64_t steadyMilliseconds();

}  // namespace primi
