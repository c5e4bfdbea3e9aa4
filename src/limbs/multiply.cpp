// Schoolbook product of limb numbers column by column, moving results out of the work tables,
// top-limb search.
#include "limbs/multiply.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"

namespace primi {

namespace {

constexpr double TWO_POW_53 = 9007199254740992.0;

// Sum of a[i] x b[i] for i in 0..count-1. Every product is an integer below 10^14 and every
// partial sum is at most the whole column sum, below 2^53, so the sums are exact in any order;
// four of them keep the adder busy.
double columnSum(const double* a, const double* b, int count) {
  double s0 = 0;
  double s1 = 0;
  double s2 = 0;
  double s3 = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < count; ++i) s0 += a[i] * b[i];
  return (s0 + s2) + (s1 + s3);
}

}  // namespace

void multiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, int rowTop, const DecimalLimbs& col,
                   int colTop, double limbBase) {
  PRIMI_ASSERT(&work != &row && &work != &col);
  PRIMI_ASSERT(rowTop >= 0 && colTop >= 0);
  PRIMI_ASSERT(static_cast<std::size_t>(rowTop + colTop + 1) < LIMB_SLOTS);
  for (int i = 0; i <= rowTop + colTop + 1; ++i) {
    PRIMI_ASSERT(work[static_cast<std::size_t>(i)] == 0);
  }
  // Column k sums at most `terms` products of two limbs, each at most (B - 1)^2, and takes the
  // carry of column k - 1, which is then at most terms x (B - 1); so every sum formed is at most
  // terms x B x (B - 1). That must stay below 2^53: with 7-digit limbs up to 90 terms. The
  // largest operands are power chains of cT + 2 limbs: 37 limbs of 7 digits (251 digits,
  // 3.7 x 10^15), 43 of 6 digits (4.3 x 10^13) and 48 of 5 digits (4.8 x 10^11).
  [[maybe_unused]] const double terms = std::min(rowTop, colTop) + 1;
  PRIMI_ASSERT(terms * limbBase * (limbBase - 1) < TWO_POW_53);

  // The column operand backwards, so that every column is a sum over two rising runs.
  std::array<double, LIMB_SLOTS> reversed;
  for (int c = 0; c <= colTop; ++c) {
    reversed[static_cast<std::size_t>(colTop - c)] = col[static_cast<std::size_t>(c)];
  }

  // Column k pairs row(r) with col(k - r) = reversed(colTop - k + r); every one of the
  // (rowTop + 1) x (colTop + 1) limb products is formed, zeros and symmetric pairs included.
  const ExactDivisor base = exactDivisor(limbBase);
  const int lastColumn = rowTop + colTop;
  double carry = 0;
  for (int k = 0; k <= lastColumn; ++k) {
    const int first = std::max(0, k - colTop);
    const int last = std::min(rowTop, k);
    const double t =
        columnSum(row.data() + first, reversed.data() + (colTop - k + first), last - first + 1) +
        carry;
    PRIMI_ASSERT(t >= 0 && t < TWO_POW_53);
    carry = floorQuotientOfLarge(t, base);
    work[static_cast<std::size_t>(k)] = t - carry * limbBase;
  }
  // The product is below B^(lastColumn + 2), so the last carry is its top limb.
  work[static_cast<std::size_t>(lastColumn + 1)] = carry;
}

void moveLimbs(DecimalLimbs& work, DecimalLimbs& destination, int highIndex) {
  PRIMI_ASSERT(&work != &destination);
  PRIMI_ASSERT(highIndex >= 0 && static_cast<std::size_t>(highIndex) < LIMB_SLOTS);
  for (int i = highIndex; i >= 0; --i) {
    const auto slot = static_cast<std::size_t>(i);
    destination[slot] = work[slot];
    work[slot] = 0;
  }
}

int findTopLimb(const DecimalLimbs& table, int highIndex, int previousTop) {
  PRIMI_ASSERT(static_cast<std::size_t>(highIndex) < LIMB_SLOTS);
  for (int i = highIndex; i >= 0; --i) {
    if (table[static_cast<std::size_t>(i)] > 0) return i;
  }
  return previousTop;  // a value of 0 keeps its stale top index
}

}  // namespace primi
