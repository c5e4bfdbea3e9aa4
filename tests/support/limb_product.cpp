// Schoolbook product of limb numbers by exact column sums, moving results out of the work
// tables.
#include "support/limb_product.hpp"

#include <algorithm>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"

namespace primi {

namespace {
[[maybe_unused]] constexpr double TWO_POW_53 = 9007199254740992.0;
}

void multiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, const DecimalLimbs& col,
                   double limbBase) {
  const int rowTop = row.top;
  const int colTop = col.top;
  PRIMI_ASSERT(&work != &row && &work != &col);
  PRIMI_ASSERT(rowTop >= 0 && colTop >= 0);
  PRIMI_ASSERT(rowTop + colTop + 1 < LIMB_SLOTS);
  for (int i = 0; i <= rowTop + colTop + 1; ++i) PRIMI_ASSERT(work[i] == 0);
  // Column k sums at most `terms` products of two limbs, each at most (B - 1)^2, and takes the
  // carry of column k - 1, which is then at most terms x (B - 1); so every sum formed is at most
  // terms x B x (B - 1). That must stay below 2^53: with 7-digit limbs up to 90 terms. The
  // largest operands are power chains of cT + 2 limbs: 37 limbs of 7 digits (251 digits,
  // 3.7 x 10^15), 43 of 6 digits (4.3 x 10^13) and 48 of 5 digits (4.8 x 10^11).
  [[maybe_unused]] const double terms = std::min(rowTop, colTop) + 1;
  PRIMI_ASSERT(terms * limbBase * (limbBase - 1) < TWO_POW_53);

  // Every column sum, exactly: each of the (rowTop + 1) x (colTop + 1) limb products is added
  // into its column's slot, zeros and symmetric pairs included. Integer sums below 2^53 do not
  // depend on the order of the additions; taken row by row, every inner loop has the same
  // length and vectorises.
  const int lastColumn = rowTop + colTop;
  const double* const rowLimbs = row.data();
  const double* const colLimbs = col.data();
  double* const columns = work.data();
  for (int r = 0; r <= rowTop; ++r) {
    const double rowLimb = rowLimbs[r];
    double* const column = columns + r;
    for (int c = 0; c <= colTop; ++c) column[c] += rowLimb * colLimbs[c];
  }

  // One carry normalisation per column, lowest first. The carry comes from an estimate of
  // floor(t / B) that keeps the chain from one column to the next short (a product with the
  // reciprocal and a rounding); a limb outside 0 .. B - 1 shows the rare estimate that met the
  // edge of its interval (7-digit limbs, long columns), and the exact floor replaces it.
  const ExactDivisor base = exactDivisor(limbBase);
  double carry = 0;
  for (int k = 0; k <= lastColumn; ++k) {
    const double sum = columns[k];
    const double t = sum + carry;
    PRIMI_ASSERT(t >= 0 && t < TWO_POW_53);
    double next =
        nearestInteger((sum - base.halfBelow) * base.reciprocal + carry * base.reciprocal);
    double limb = t - next * limbBase;
    if (limb < 0 || limb >= limbBase) {
      next = floorQuotientOfLarge(t, base);
      limb = t - next * limbBase;
    }
    columns[k] = limb;
    carry = next;
  }
  // The product is below B^(lastColumn + 2), so the last carry is its top limb.
  columns[lastColumn + 1] = carry;
  work.top = lastColumn + 1;
}

void moveLimbs(DecimalLimbs& destination, DecimalLimbs& work, int highIndex) {
  PRIMI_ASSERT(&work != &destination);
  PRIMI_ASSERT(highIndex >= 0 && highIndex < LIMB_SLOTS);
  for (int i = highIndex; i >= 0; --i) {
    destination[i] = work[i];
    work[i] = 0;
  }
  destination.top = highIndex;
  work.top = 0;
}

}  // namespace primi
