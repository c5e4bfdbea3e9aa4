// The time of day from the system clock, in the local time zone.
#pragma once

#include "terminal/console_io.hpp"

namespace primi {

// Hours, minutes, seconds and hundredths of the current local time.
TimeOfDay readTimeOfDay();

}  // namespace primi
