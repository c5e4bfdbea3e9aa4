// GMP oracle for limb numbers.
#include "support/limb_oracle.hpp"

#include <stdexcept>

namespace primi::test {

mpz_class limbsToMpz(const DecimalLimbs& t, int top, double limbBase) {
  const mpz_class base(static_cast<long>(limbBase));
  mpz_class value = 0;
  // Horner's rule from the top limb down: with limbBase 1000, slots {5, 2} give 2 * 1000 + 5 =
  // 2005. A negative top skips the loop and gives 0.
  for (int i = top; i >= 0; --i) value = value * base + mpz_class(static_cast<long>(t[i]));
  return value;
}

mpz_class limbsToMpz(const DecimalLimbs& t, double limbBase) {
  return limbsToMpz(t, t.top, limbBase);
}

int mpzToLimbs(DecimalLimbs& t, const mpz_class& v, double limbBase) {
  if (v < 0) throw std::invalid_argument("mpzToLimbs: negative value");
  const mpz_class base(static_cast<long>(limbBase));
  t.slots.fill(0);
  mpz_class rest = v;
  int top = 0;
  for (int i = 0; rest != 0; ++i) {
    // Thrown with the low limbs already written and t.top still at its old value, so t is no valid
    // number afterwards.
    if (i >= t.size()) throw std::out_of_range("mpzToLimbs: value too large for the table");
    mpz_class limb = rest % base;
    t[i] = static_cast<double>(limb.get_si());
    rest /= base;
    // The last pass has 0 < rest < base, so the limb it stores is non-zero and top ends on the
    // most significant one.
    top = i;
  }
  t.top = top;
  return top;
}

mpz_class candidateMpz(const CandidateLimbs& limbs) {
  return limbsToMpz(limbs.candidate, limbs.limbBase);
}

int misplacedLimb(const DecimalLimbs& t, int top, double limbBase) {
  for (int i = 0; i < t.size(); ++i) {
    const double limb = t[i];
    // A NaN fails either comparison, so it counts as misplaced too.
    const bool fits = i > top ? limb == 0 : limb >= 0 && limb < limbBase;
    if (!fits) return i;
  }
  return -1;
}

std::string limbsText(const DecimalLimbs& t, int top) {
  std::string text;
  for (int i = 0; i <= top; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(static_cast<long long>(t[i]));
  }
  return text;
}

}  // namespace primi::test
