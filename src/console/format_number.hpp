// The console's number format: sign place, up to 16 significant digits, or the "D" exponent form.
#pragma once

#include <string>

namespace primi {

// "-" or a blank, then the magnitude rounded to 16 significant digits without trailing zeros:
// positional with no zero before the point (" 101", " .05078125") while it fits in 16 digits
// and the last digit's power of ten lies in -16..16, otherwise " 1.5D-20", " 1D+16".
std::string formatNumber(double value);

}  // namespace primi
