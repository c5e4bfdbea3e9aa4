// Reduction of a limb number modulo the candidate, in place, by estimated quotient digits.
#include "limbs/reduce.hpp"

#include <cmath>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {
constexpr double TWO_POW_53 = 9007199254740992.0;
}

int reductionStep(DecimalLimbs& table, int p, const Modulus& n) {
  const int cT = n.top;
  const double base = n.limbBase;
  // The candidate lies below (c + 1) x base^cT, so dividing by c + 1 never gives too large a q.
  const double divisorEstimate = n.limbs[static_cast<std::size_t>(cT)] + 1;
  PRIMI_ASSERT(p >= cT + 1 && static_cast<std::size_t>(p) < LIMB_SLOTS);

  // One-limb dividend when slot p alone reaches the divisor; else slots p and p - 1 together,
  // and the candidate's top limb then lies under slot p - 1.
  const double top = table[static_cast<std::size_t>(p)];
  double dividend = top;
  int shift = cT;
  if (top < divisorEstimate) {
    dividend = top * base + table[static_cast<std::size_t>(p - 1)];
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
    const double u = n.limbs[static_cast<std::size_t>(j)] * q + carry;
    PRIMI_ASSERT(u >= 0 && u < TWO_POW_53);
    carry = std::floor(u / base);
    const double r = u - carry * base;
    double& slot = table[static_cast<std::size_t>(low + j)];
    if (slot < r) {
      PRIMI_ASSERT(low + j + 1 <= p);
      slot += base;
      table[static_cast<std::size_t>(low + j + 1)] -= 1;
    }
    slot -= r;
  }
  table[static_cast<std::size_t>(p)] -= carry;

  // Every slot touched is a limb again: no step makes the value negative.
  for (int i = low; i <= p; ++i) {
    PRIMI_ASSERT(table[static_cast<std::size_t>(i)] >= 0 &&
                 table[static_cast<std::size_t>(i)] < base);
  }
  return shift;
}

int reduceModCandidate(DecimalLimbs& table, int t, const Modulus& n) {
  const int cT = n.top;
  const double c = n.limbs[static_cast<std::size_t>(cT)];
  PRIMI_ASSERT(cT >= 1 && c >= 1);
  PRIMI_ASSERT(t >= 0 && static_cast<std::size_t>(t) < LIMB_SLOTS);

  int shift = cT + 1;  // what a reduction that makes no step returns
  // Walk: clear every slot above cT, working a position again until its limb is 0.
  int p = t;
  while (p >= cT + 1) {
    shift = reductionStep(table, p, n);
    if (table[static_cast<std::size_t>(p)] == 0) --p;
  }
  // Trim: bring the limb at cT down to c at most, so the value is below 2N.
  if (t >= cT) {
    while (table[static_cast<std::size_t>(cT)] > c) shift = reductionStep(table, cT + 1, n);
  }
  return shift;
}

}  // namespace primi
