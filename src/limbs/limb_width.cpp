// Choice of the limb width for a candidate text.
#include "limbs/limb_width.hpp"

namespace primi {

namespace {

// Digits the most significant limb holds with the given width; a remainder of 0 is a full limb.
int topLimbDigits(int digitCount, int width) {
  const int r = digitCount % width;
  return r == 0 ? width : r;
}

}  // namespace

void chooseLimbWidth(CandidateLimbs& limbs, std::string_view candidateText) {
  chooseLimbWidth(limbs, static_cast<int>(candidateText.size()));
}

void chooseLimbWidth(CandidateLimbs& limbs, int digitCount) {
  const int n = digitCount;
  const int r5 = topLimbDigits(n, 5);
  const int r6 = topLimbDigits(n, 6);
  const int r7 = topLimbDigits(n, 7);

  int best = r6;
  int width = 6;
  if (r5 > best) {
    best = r5;
    width = 5;
  }
  if (best <= r7) {
    best = r7;
    width = 7;
  }

  limbs.digitCount = n;
  limbs.limbWidth = width;
  limbs.limbBase = width == 5 ? 100000.0 : width == 6 ? 1000000.0 : 10000000.0;
}

}  // namespace primi
