// Choice of the limb width for a candidate text.
#include "limbs/limb_width.hpp"

#include <cmath>

namespace primi {

namespace {

// Digits the most significant limb holds with the given width; a remainder of 0 is a full limb.
double topLimbDigits(double n, double width) {
  const double r = n - width * std::floor(n / width);
  return r == 0 ? width : r;
}

}  // namespace

void chooseLimbWidth(LimbTables& tables, std::string_view candidateText) {
  const double n = static_cast<double>(candidateText.size());
  const double r5 = topLimbDigits(n, 5);
  const double r6 = topLimbDigits(n, 6);
  const double r7 = topLimbDigits(n, 7);

  double best = r6;
  double width = 6;
  if (r5 > best) {
    best = r5;
    width = 5;
  }
  if (best <= r7) {
    best = r7;
    width = 7;
  }

  tables.digitCount = n;
  tables.limbWidth = width;
  tables.limbBase = width == 5 ? 100000.0 : width == 6 ? 1000000.0 : 10000000.0;
}

}  // namespace primi
