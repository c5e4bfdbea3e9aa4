// The limb width chosen for each digit count.
#include <gtest/gtest.h>

#include <string>

#include "limbs/limb_width.hpp"

namespace primi {
namespace {

// The number of digits left for the top limb decides: 16 digits leave 1, 4 and 2 at widths 5, 6
// and 7, so 6 wins; 15 leave a full 5 at width 5, against 3 and 1.
TEST(LimbWidth, FillsTheTopLimbMostWithTiesToSevenThenSix) {
  struct Case {
    int digits;
    int width;
  };
  // 37 and 211 are ties (2 and 1 digits at the top for every width); 250 ties 5 with 7.
  const Case cases[] = {{13, 7}, {14, 7}, {15, 5}, {16, 6}, {20, 7},  {25, 5},
                        {30, 6}, {37, 7}, {42, 7}, {60, 6}, {211, 7}, {250, 7}};
  for (const Case& c : cases) {
    CandidateLimbs limbs;
    const std::string text(static_cast<std::size_t>(c.digits), '7');
    chooseLimbWidth(limbs, text);
    EXPECT_EQ(limbs.digitCount, c.digits);
    EXPECT_EQ(limbs.limbWidth, c.width) << "digits=" << c.digits;
    const double base = c.width == 5 ? 1e5 : c.width == 6 ? 1e6 : 1e7;
    EXPECT_EQ(limbs.limbBase, base) << "digits=" << c.digits;
  }
}

TEST(LimbWidth, CountsOverEveryLargeSearchDigitCount) {
  int counts[8] = {};
  CandidateLimbs limbs;
  for (int n = 13; n <= 251; ++n) {
    chooseLimbWidth(limbs, std::string(static_cast<std::size_t>(n), '1'));
    // Must be fatal and come before the increment: the width indexes counts, which has slots 0..7
    // only.
    ASSERT_TRUE(limbs.limbWidth >= 5 && limbs.limbWidth <= 7) << "digits=" << n;
    ++counts[limbs.limbWidth];
  }
  // The three totals add up to 239, one for each digit count in 13..251.
  EXPECT_EQ(counts[5], 32);
  EXPECT_EQ(counts[6], 74);
  EXPECT_EQ(counts[7], 133);
}

}  // namespace
}  // namespace primi
