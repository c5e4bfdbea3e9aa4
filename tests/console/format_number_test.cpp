// The console's number format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/format_number.hpp"

namespace primi {
namespace {

// A blank stands in the sign's place for zero and positive values, so the expected texts start
// with either a blank or a minus sign.
struct FormatCase {
  double value;
  const char* text;
};

TEST(FormatNumber, PositionalAndExponentForms) {
  // Two limits choose the form. 1e15 fills 16 digit places and stays positional, while 1e16 would
  // need 17. 1.234e-13 ends at the 16th decimal place and stays positional, while 1.2345e-13 would
  // need a 17th. Computed entries are rounded from the stored double: 0.1 + 0.2 is slightly above
  // 0.3, and at 16 digits the excess and the trailing zeros drop out, leaving .3.
  const FormatCase cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {13, " 13"},
      {-7, "-7"},
      {101, " 101"},
      {3.30078125, " 3.30078125"},
      {0.05078125, " .05078125"},
      {0.001, " .001"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1.5e-20, " 1.5D-20"},
      {-1.5e-20, "-1.5D-20"},
      {-0.25, "-.25"},
      {250, " 250"},
      {43203.30078125, " 43203.30078125"},
      {1000000000039, " 1000000000039"},
      // 16 digits still positional, a 17th digit place is not.
      {9999999999999998, " 9999999999999998"},
      {123456789012345678.0, " 1.234567890123457D+17"},
      {1e17, " 1D+17"},
      {-1e16, "-1D+16"},
      // Rounding to 16 significant digits.
      {0.1, " .1"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},  // .66666666666666662965...
      {0.7 / 3, " .2333333333333333"},
      {5.0 / 9, " .5555555555555556"},
      {0.1 + 0.2, " .3"},
      {1 - 1e-17, " 1"},
      {123.456, " 123.456"},
      {12345678.901234567, " 12345678.90123457"},
      // The last digit's power of ten must lie in -16..16.
      {1e-16, " .0000000000000001"},
      {1.5e-16, " 1.5D-16"},
      {1e-17, " 1D-17"},
      {0.0001234, " .0001234"},
      {1.234e-13, " .0000000000001234"},
      {1.234e-14, " 1.234D-14"},
      {1.2345e-13, " 1.2345D-13"},
      // Exponents of three digits.
      {1e100, " 1D+100"},
      {-2.5e-300, "-2.5D-300"},
      {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
  };
  // EXPECT rather than ASSERT lets the rows after a mismatch run as well, and the streamed value
  // tells which row failed.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << "value=" << c.value;
  }
}

}  // namespace
}  // namespace primi
