// The straightforward kernels, kept as the reference for the program's fast ones.
#include "support/reference_kernels.hpp"

#include <cmath>
#include <cstddef>
#include <string_view>

#include "checks.hpp"

namespace primi::test {

namespace {
[[maybe_unused]] constexpr double TWO_POW_53 = 9007199254740992.0;
}

void referenceMultiplyLimbs(DecimalLimbs& work, const DecimalLimbs& row, const DecimalLimbs& col,
                            double limbBase) {
  const int rowTop = row.top;
  const int colTop = col.top;
  PRIMI_ASSERT(&work != &row && &work != &col);
  PRIMI_ASSERT(rowTop >= 0 && colTop >= 0);
  PRIMI_ASSERT(rowTop + colTop + 1 < LIMB_SLOTS);
  for (int i = 0; i <= rowTop + colTop + 1; ++i) PRIMI_ASSERT(work[i] == 0);

  for (int r = 0; r <= rowTop; ++r) {
    const double rowLimb = row[r];
    double carry = 0;
    for (int c = 0; c <= colTop; ++c) {
      double& slot = work[r + c];
      const double t = slot + rowLimb * col[c] + carry;
      PRIMI_ASSERT(t >= 0 && t < TWO_POW_53);
      carry = std::floor(t / limbBase);
      slot = t - carry * limbBase;
    }
    // A store, not an addition: no earlier row reached this slot, and the next row adds into it.
    work[r + colTop + 1] = carry;
  }
  work.top = rowTop + colTop + 1;
}

int referenceReductionStep(DecimalLimbs& value, int p, const DecimalLimbs& candidate,
                           double limbBase) {
  const int cT = candidate.top;
  const double base = limbBase;
  // The candidate lies below (c + 1) x base^cT, so dividing by c + 1 never gives too large a q.
  const double divisorEstimate = candidate[cT] + 1;
  PRIMI_ASSERT(p >= cT + 1 && p < LIMB_SLOTS);

  // One-limb dividend when slot p alone reaches the divisor; else slots p and p - 1 together,
  // and the candidate's top limb then lies under slot p - 1.
  const double top = value[p];
  double dividend = top;
  int shift = cT;
  if (top < divisorEstimate) {
    dividend = top * base + value[p - 1];
    shift = cT + 1;
  }
  PRIMI_ASSERT(dividend >= 0 && dividend < TWO_POW_53);
  const double q = std::floor(dividend / divisorEstimate);
  PRIMI_ASSERT(q < base);

  // Subtract q x N x base^(p - shift), taking each borrow from the next slot at once; that slot
  // may stand at -1 until the subtraction (or, for slot p, the final carry) reaches it.
  double carry = 0;
  const int low = p - shift;
  for (int j = 0; j <= cT; ++j) {
    const double u = candidate[j] * q + carry;
    PRIMI_ASSERT(u >= 0 && u < TWO_POW_53);
    carry = std::floor(u / base);
    const double r = u - carry * base;
    double& slot = value[low + j];
    if (slot < r) {
      PRIMI_ASSERT(low + j + 1 <= p);
      slot += base;
      value[low + j + 1] -= 1;
    }
    slot -= r;
  }
  value[p] -= carry;

  // Every slot touched is a limb again: no step makes the value negative.
  for (int i = low; i <= p; ++i) PRIMI_ASSERT(value[i] >= 0 && value[i] < base);
  return shift;
}

int referenceReduceModCandidate(DecimalLimbs& value, const DecimalLimbs& candidate,
                                double limbBase) {
  const int cT = candidate.top;
  const int t = value.top;
  const double c = candidate[cT];
  PRIMI_ASSERT(cT >= 1 && c >= 1);
  PRIMI_ASSERT(t >= 0 && t < LIMB_SLOTS);

  int shift = cT + 1;  // what a reduction that makes no step returns
  // Walk: clear every slot above cT, working a position again until its limb is 0.
  int p = t;
  while (p >= cT + 1) {
    shift = referenceReductionStep(value, p, candidate, limbBase);
    if (value[p] == 0) --p;
  }
  // Trim: bring the limb at cT down to c at most, so the value is below 2N.
  if (t >= cT) {
    while (value[cT] > c) shift = referenceReductionStep(value, cT + 1, candidate, limbBase);
  }
  return shift;
}

namespace {

// " \x8a PRIMO": a blank, the letter e with a grave accent in code page 850, a blank, PRIMO.
constexpr std::string_view PRIME_MARK = " \x8a PRIMO";

// True when no odd divisor from 3 up to floor(sqrt(n)) divides the odd n.
bool hasNoOddDivisor(double trialCandidate) {
  const double divisorLimit = std::floor(std::sqrt(trialCandidate));
  for (double trialDivisor = 3; trialDivisor <= divisorLimit; trialDivisor += 2) {
    const double q = trialCandidate / trialDivisor;
    if (std::floor(q) == q) return false;
  }
  return true;
}

}  // namespace

void referenceSmallSearch(Console& console, double candidateValue, double& listedCount,
                          double requestedCount) {
  // After the line for 2 with a request of one prime, that line is the whole list.
  if (listedCount == requestedCount) return;
  double trialCandidate = candidateValue - 2;
  for (;;) {
    listedCount += 1;
    do {
      trialCandidate += 2;
      PRIMI_ASSERT(trialCandidate < TWO_POW_53);
    } while (!hasNoOddDivisor(trialCandidate));
    console.printNumber(listedCount, PrintEnd::Stay);
    console.printText(")  ", PrintEnd::Stay);
    console.printNumber(trialCandidate, PrintEnd::Stay);
    console.printText(PRIME_MARK, PrintEnd::LineEnd);
    if (listedCount == requestedCount) return;
  }
}

}  // namespace primi::test
