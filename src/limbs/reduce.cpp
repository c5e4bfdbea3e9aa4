// Reduction of a limb number modulo the candidate, in place, by estimated quotient digits.
#include "limbs/reduce.hpp"

#include <array>
#include <cstddef>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "simd.hpp"

namespace primi {

namespace {

// The candidate's limbs with zeros on either side. Every step then runs over the same slots
// from p - cT - 1 up: the two-limb estimate puts N(0..cT) under slots p - cT - 1 .. p - 1 and
// a 0 under slot p, the one-limb estimate a 0 under slot p - cT - 1 and N(0..cT) under slots
// p - cT .. p. A 0 limb leaves its slot as it is.
struct StepPlan {
  std::array<double, LIMB_SLOTS + 3> paddedLimbs;  // slots 0..cT + 3 written per reduction
  const double* oneLimbRow;  // 0, then N(0..cT); one entry on, the two-limb row N(0..cT), 0
  int top;                   // cT
  // cT + 2 slots, p - cT - 1 .. p; the paired kernel takes slot p + 1 as well when that makes
  // an even count. Above p every slot is 0 during a reduction, and a 0 less q x 0 stays 0.
  int count;
  ExactDivisor base;      // limbBase
  ExactDivisor estimate;  // the candidate's top limb plus one
};

void planSteps(const DecimalLimbs& candidate, double limbBase, StepPlan& plan) {
  const int cT = candidate.top;
  plan.paddedLimbs[0] = 0;
  for (int j = 0; j <= cT; ++j) plan.paddedLimbs[static_cast<std::size_t>(j) + 1] = candidate[j];
  plan.paddedLimbs[static_cast<std::size_t>(cT) + 2] = 0;
  plan.paddedLimbs[static_cast<std::size_t>(cT) + 3] = 0;
  plan.oneLimbRow = plan.paddedLimbs.data();
  plan.top = cT;
#if defined(PRIMI_X86_VECTORS)
  plan.count = cT + 2 + cT % 2;
#else
  plan.count = cT + 2;
#endif
  plan.base = exactDivisor(limbBase);
  plan.estimate = exactDivisor(candidate[cT] + 1);
}

#if defined(PRIMI_X86_VECTORS)

using simd::V2;

// What every entry's split takes, made once per step.
struct StepConstants {
  V2 q;
  V2 qOverBase;  // q / B, rounded
  V2 base;
  V2 halfBelow;  // (B - 1) / 2
  V2 reciprocal;
  V2 one;
};

// An entry pair's difference T - q R split into a rest and a carry floor(difference / B) for the
// entry above. The difference is exact; the carry is taken as the nearest integer to
// (T - (B - 1) / 2) / B - R (q / B): that value lies at least 1/(2B) inside the rounding
// interval of the floor, and its rounding errors add up to less than 4.0001 (B + 1) 2^-53,
// below 1/(2B) for every B up to 3 x 10^7.
struct Split {
  V2 rest;
  V2 carry;
};

[[gnu::always_inline]] inline Split splitPair(const double* slot, const double* row,
                                              const StepConstants& c) {
  const V2 t = simd::load<V2>(slot);
  const V2 r = simd::load<V2>(row);
  const V2 difference = t - r * c.q;
  const V2 estimate = (t - c.halfBelow) * c.reciprocal - r * c.qOverBase;
  const V2 carry = (estimate + ROUNDING_SHIFT) - ROUNDING_SHIFT;
  return Split{difference - carry * c.base, carry};
}

// A pair settled: its rest plus the carries from below; a negative sum borrows 1 and gains B.
struct Settled {
  V2 value;
  V2 borrow;
};

[[gnu::always_inline]] inline Settled settlePair(V2 rest, V2 carriesBelow, const StepConstants& c) {
  const V2 sum = rest + carriesBelow;
  const simd::M2 negative = sum < V2{};
  return Settled{sum + simd::masked(negative, c.base), simd::masked(negative, c.one)};
}

// [a.hi, b.lo]: for the lanes of pair b, the values of the entries just below them.
[[gnu::always_inline]] inline V2 below(V2 a, V2 b) {
  return __builtin_shufflevector(a, b, 1, 2);
}

// Subtracts q x row from slot(0 .. count - 1), count even. Returns false when every slot
// ended in 0 .. B - 1; true when some slot ended at -1 (a borrow that met a 0, rare), which
// passBorrows then resolves.
//
// Each entry's difference T - q R, an integer in -(B - 1)^2 .. B - 1, splits into a carry
// floor(difference / B) for the entry above and a rest; the rest plus the carry from below
// lies in -(B - 1) .. B - 1 and borrows 1 when negative; less the borrow from below the entry
// ends in -1 .. B - 1. An entry's value thus depends on the inputs of the two entries below it,
// never on their results, and no chain runs from limb to limb.
//
// Two entries at once, the pairs taken from the top down so that the top slots, which the next
// step's estimate reads, are final first: a pair is split when it is read, settled (rest plus
// the carries from below, its borrows) once the pair below is split, and finished (less the
// borrows from below) once the pair below is settled.
bool subtractMultiple(double* slot, const double* row, double q, int count,
                      const ExactDivisor& base) {
  PRIMI_ASSERT(count >= 4 && count % 2 == 0);
  const V2 zero{};
  const StepConstants c{zero + q,
                        zero + q * base.reciprocal,
                        zero + base.divisor,
                        zero + base.halfBelow,
                        zero + base.reciprocal,
                        zero + 1};
  simd::M2 signs{};
  Split upper = splitPair(slot + count - 2, row + count - 2, c);
  Split lower = splitPair(slot + count - 4, row + count - 4, c);
  Settled upperSettled = settlePair(upper.rest, below(lower.carry, upper.carry), c);
  // Nothing leaves the top entry: no step makes the value negative.
  PRIMI_ASSERT(upper.carry[1] == 0 && upperSettled.borrow[1] == 0);
  // Unrolled twice: measured faster at the widest candidates.
#pragma GCC unroll 2
  for (int j = count - 6; j >= 0; j -= 2) {
    const Split next = splitPair(slot + j, row + j, c);
    const Settled settled = settlePair(lower.rest, below(next.carry, lower.carry), c);
    const V2 value = upperSettled.value - below(settled.borrow, upperSettled.borrow);
    simd::store(slot + j + 4, value);
    signs |= simd::signBits(value);
    upperSettled = settled;
    lower = next;
  }
  // The lowest pair has nothing below it.
  const Settled settled = settlePair(lower.rest, below(zero, lower.carry), c);
  const V2 upperValue = upperSettled.value - below(settled.borrow, upperSettled.borrow);
  simd::store(slot + 2, upperValue);
  const V2 value = settled.value - below(zero, settled.borrow);
  simd::store(slot, value);
  signs |= simd::signBits(upperValue) | simd::signBits(value);
  return simd::anySignBit(signs);
}

#else

// The carry and the borrow that an entry passes to the one above.
struct Pending {
  double carry;   // -(B - 1) .. 0
  double borrow;  // 0 or 1
};

// slot(j) - q x limb(j) for one entry, with what the entry below passed on, split as in the
// paired kernel above: the value ends in -1 .. B - 1.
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

// Subtracts q x row from slot(0 .. count - 1), lowest entry first; returns true when some
// slot ended at -1.
bool subtractMultiple(double* slot, const double* row, double q, int count,
                      const ExactDivisor& base) {
  Pending below{0, 0};
  bool negative = false;
  for (int j = 0; j < count; ++j) {
    slot[j] = subtractEntry(slot[j], row[j], q, base, below);
    negative = negative || slot[j] < 0;
  }
  // Nothing reaches the slot above: no step makes the value negative.
  PRIMI_ASSERT(below.carry == 0 && below.borrow == 0);
  return negative;
}

#endif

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
int stepAt(DecimalLimbs& value, int p, const StepPlan& plan) {
  const int cT = plan.top;
  const double base = plan.base.divisor;
  PRIMI_ASSERT(p >= cT + 1 && p - cT + plan.count <= LIMB_SLOTS);
  for (int i = p + 1; i <= p - cT - 2 + plan.count; ++i) PRIMI_ASSERT(value[i] == 0);

  // One-limb dividend when slot p alone reaches the divisor; else slots p and p - 1 together,
  // and the candidate's top limb then lies under slot p - 1. A branch, not a select: while the
  // processor guesses it, the next loads start early, which pays more than the misses cost.
  const double top = value[p];
  int twoLimb = 0;
  double dividend = top;
  if (top < plan.estimate.divisor) {
    twoLimb = 1;
    dividend = top * base + value[p - 1];
  }
  PRIMI_ASSERT(dividend >= 0 && dividend < base * base);
  const double q = floorQuotient(dividend, plan.estimate);
  PRIMI_ASSERT(q >= 0 && q < base);

  double* const slot = value.data() + (p - cT - 1);
  if (subtractMultiple(slot, plan.oneLimbRow + twoLimb, q, plan.count, plan.base)) {
    passBorrows(slot, plan.count, base);
  }
  for (int j = 0; j < plan.count; ++j) PRIMI_ASSERT(slot[j] >= 0 && slot[j] < base);
  return cT + twoLimb;
}

}  // namespace

int reductionStep(DecimalLimbs& value, int p, const DecimalLimbs& candidate, double limbBase) {
  StepPlan plan;
  planSteps(candidate, limbBase, plan);
  return stepAt(value, p, plan);
}

int reduceModCandidate(DecimalLimbs& value, const DecimalLimbs& candidate, double limbBase) {
  const int cT = candidate.top;
  const int t = value.top;
  const double c = candidate[cT];
  PRIMI_ASSERT(cT >= 1 && c >= 1);
  PRIMI_ASSERT(t >= 0 && t < LIMB_SLOTS);
  StepPlan plan;
  planSteps(candidate, limbBase, plan);

  int shift = cT + 1;  // what a reduction that makes no step returns
  // Walk: clear every slot above cT, working a position again until its limb is 0.
  int p = t;
  while (p >= cT + 1) {
    shift = stepAt(value, p, plan);
    if (value[p] == 0) --p;
  }
  // Trim: bring the limb at cT down to c at most, so the value is below 2N.
  if (t >= cT) {
    while (value[cT] > c) shift = stepAt(value, cT + 1, plan);
  }
  return shift;
}

}  // namespace primi
