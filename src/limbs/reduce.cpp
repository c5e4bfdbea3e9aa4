// Reduction of a limb number modulo the candidate, in place, by estimated quotient digits.
#include "limbs/reduce.hpp"

#include <array>
#include <cstddef>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"

#if defined(__SSE2__) && !defined(PRIMI_PLAIN_KERNELS)
#include <emmintrin.h>
#define PRIMI_SSE2_KERNELS 1
#endif

namespace primi {

namespace {

// The candidate's limbs with a 0 on either side. Every step then runs over the same cT + 2
// slots, p - cT - 1 to p: the two-limb estimate puts N(0..cT) under slots p - cT - 1 .. p - 1
// and a 0 under slot p, the one-limb estimate a 0 under slot p - cT - 1 and N(0..cT) under
// slots p - cT .. p. A 0 limb leaves its slot as it is.
struct StepPlan {
  std::array<double, LIMB_SLOTS + 2> paddedLimbs;
  const double* oneLimbRow;  // 0, then N(0..cT); one entry on, the two-limb row N(0..cT), 0
  int top;                   // cT
  int count;                 // cT + 2
  ExactDivisor base;         // limbBase
  ExactDivisor estimate;     // the candidate's top limb plus one
};

void planSteps(const Modulus& n, StepPlan& plan) {
  const int cT = n.top;
  plan.paddedLimbs[0] = 0;
  for (int j = 0; j <= cT; ++j) {
    plan.paddedLimbs[static_cast<std::size_t>(j + 1)] = n.limbs[static_cast<std::size_t>(j)];
  }
  plan.paddedLimbs[static_cast<std::size_t>(cT + 2)] = 0;
  plan.oneLimbRow = plan.paddedLimbs.data();
  plan.top = cT;
  plan.count = cT + 2;
  plan.base = exactDivisor(n.limbBase);
  plan.estimate = exactDivisor(n.limbs[static_cast<std::size_t>(cT)] + 1);
}

// The carry and the borrow that an entry passes to the one above.
struct Pending {
  double carry;   // -(B - 1) .. 0
  double borrow;  // 0 or 1
};

// slot(j) - q x limb(j) for one entry, with what the entry below passed on. The difference
// d, an integer in -(B - 1)^2 .. B - 1, splits into a carry floor(d / B) for the entry above
// and a rest; the rest plus the carry from below lies in -(B - 1) .. B - 1 and borrows 1 when
// negative; less the borrow from below the entry ends in -1 .. B - 1. No value depends on
// the entry below's result, only on its inputs, so no chain runs from limb to limb.
inline double subtractEntry(double slot, double limb, double q, const ExactDivisor& base,
                            Pending& below) {
  const double difference = slot - limb * q;
  const double carry = floorQuotient(difference, base);
  const double sum = difference - carry * base.divisor + below.carry;
  const double borrow = sum < 0 ? 1 : 0;
  const double value = sum + borrow * base.divisor - below.borrow;
  below = Pending{carry, borrow};
  return value;
}

// Subtracts q x row from slot(0 .. count - 1). Returns false when every slot ended in
// 0 .. B - 1; true when some slot ended at -1 (a borrow that met a 0, rare), which
// passBorrows then resolves.
bool subtractMultiple(double* slot, const double* row, double q, int count,
                      const ExactDivisor& base) {
  Pending below{0, 0};
  bool negative = false;
  int j = 0;
#if defined(PRIMI_SSE2_KERNELS)
  // subtractEntry on two entries at once; the shuffles hand each lane its lower neighbour's
  // carry and borrow.
  const __m128d qs = _mm_set1_pd(q);
  const __m128d bases = _mm_set1_pd(base.divisor);
  const __m128d halves = _mm_set1_pd(base.halfBelow);
  const __m128d reciprocals = _mm_set1_pd(base.reciprocal);
  const __m128d rounding = _mm_set1_pd(ROUNDING_SHIFT);
  const __m128d ones = _mm_set1_pd(1);
  const __m128d zeros = _mm_setzero_pd();
  __m128d carries = zeros;
  __m128d borrows = zeros;
  __m128d signs = zeros;
  for (; j + 2 <= count; j += 2) {
    const __m128d difference =
        _mm_sub_pd(_mm_loadu_pd(slot + j), _mm_mul_pd(_mm_loadu_pd(row + j), qs));
    const __m128d carry = _mm_sub_pd(
        _mm_add_pd(_mm_mul_pd(_mm_sub_pd(difference, halves), reciprocals), rounding), rounding);
    const __m128d sum = _mm_add_pd(_mm_sub_pd(difference, _mm_mul_pd(carry, bases)),
                                   _mm_shuffle_pd(carries, carry, 1));
    const __m128d below0 = _mm_cmplt_pd(sum, zeros);
    const __m128d borrow = _mm_and_pd(below0, ones);
    const __m128d value =
        _mm_sub_pd(_mm_add_pd(sum, _mm_and_pd(below0, bases)), _mm_shuffle_pd(borrows, borrow, 1));
    _mm_storeu_pd(slot + j, value);
    signs = _mm_or_pd(signs, value);
    carries = carry;
    borrows = borrow;
  }
  below = Pending{_mm_cvtsd_f64(_mm_unpackhi_pd(carries, carries)),
                  _mm_cvtsd_f64(_mm_unpackhi_pd(borrows, borrows))};
  negative = _mm_movemask_pd(signs) != 0;
#endif
  for (; j < count; ++j) {
    slot[j] = subtractEntry(slot[j], row[j], q, base, below);
    negative = negative || slot[j] < 0;
  }
  // Nothing reaches the slot above: no step makes the value negative.
  PRIMI_ASSERT(below.carry == 0 && below.borrow == 0);
  return negative;
}

// Resolves the -1 slots left by subtractMultiple, lowest first.
void passBorrows(double* slot, int count, double base) {
  double borrow = 0;
  for (int j = 0; j < count; ++j) {
    const double value = slot[j] - borrow;
    borrow = value < 0 ? 1 : 0;
    slot[j] = value + borrow * base;
  }
  PRIMI_ASSERT(borrow == 0);
}

// One step at position p; returns its shift. The limbs it leaves are those of the limb-by-limb
// subtraction: both are the one representation of the same non-negative value.
int stepAt(DecimalLimbs& table, int p, const StepPlan& plan) {
  const int cT = plan.top;
  const double base = plan.base.divisor;
  PRIMI_ASSERT(p >= cT + 1 && static_cast<std::size_t>(p) < LIMB_SLOTS);

  // One-limb dividend when slot p alone reaches the divisor; else slots p and p - 1 together,
  // and the candidate's top limb then lies under slot p - 1. Chosen without a branch: both
  // happen about equally often, in no order a predictor could learn.
  const double top = table[static_cast<std::size_t>(p)];
  const int twoLimb = top < plan.estimate.divisor ? 1 : 0;
  // top + 1 x (top x (B - 1) + T(p - 1)) = top x B + T(p - 1), or top + 0.
  const double dividend = top + static_cast<double>(twoLimb) *
                                    (top * (base - 1) + table[static_cast<std::size_t>(p - 1)]);
  PRIMI_ASSERT(dividend >= 0 && dividend < base * base);
  const double q = floorQuotient(dividend, plan.estimate);
  PRIMI_ASSERT(q >= 0 && q < base);

  double* const slot = table.data() + (p - cT - 1);
  if (subtractMultiple(slot, plan.oneLimbRow + twoLimb, q, plan.count, plan.base)) {
    passBorrows(slot, plan.count, base);
  }
  for (int j = 0; j < plan.count; ++j) PRIMI_ASSERT(slot[j] >= 0 && slot[j] < base);
  return cT + twoLimb;
}

}  // namespace

int reductionStep(DecimalLimbs& table, int p, const Modulus& n) {
  StepPlan plan;
  planSteps(n, plan);
  return stepAt(table, p, plan);
}

int reduceModCandidate(DecimalLimbs& table, int t, const Modulus& n) {
  const int cT = n.top;
  const double c = n.limbs[static_cast<std::size_t>(cT)];
  PRIMI_ASSERT(cT >= 1 && c >= 1);
  PRIMI_ASSERT(t >= 0 && static_cast<std::size_t>(t) < LIMB_SLOTS);
  StepPlan plan;
  planSteps(n, plan);

  int shift = cT + 1;  // what a reduction that makes no step returns
  // Walk: clear every slot above cT, working a position again until its limb is 0. Whether a
  // step cleared it is as good as random, so p moves by arithmetic, not by a branch.
  int p = t;
  while (p >= cT + 1) {
    shift = stepAt(table, p, plan);
    p -= table[static_cast<std::size_t>(p)] == 0 ? 1 : 0;
  }
  // Trim: bring the limb at cT down to c at most, so the value is below 2N.
  if (t >= cT) {
    while (table[static_cast<std::size_t>(cT)] > c) shift = stepAt(table, cT + 1, plan);
  }
  return shift;
}

}  // namespace primi
