// Montgomery multiplication modulo the candidate on decimal limbs in doubles.
//
// Numbers are held in balanced limbs, each an integer within BALANCED_LIMB_BOUND = B/2 + 27 of 0
// (B = 10^7): the conversions make limbs in -B/2 .. B/2, the products leave them within B/2 + 27.
// So a product of two limbs is about B^2/4 in size at most and a column of products sums to far
// less than with limbs in 0 .. B-1. A product T = a b (in columns, not carried) is reduced with
// R = B^L without a serial quotient chain: its low half T mod R is carried into balanced limbs
// (two rounds: each column split into a limb and a carry for the column above), q = (T mod R) N'
// mod R is the low half of their product by N' = -N^-1 mod R (made once per candidate), carried
// the same way, so that T + q N = 0 (mod R); and (T + q N) / R is its columns from L up plus C,
// where C R is the exact sum of the columns below L: those below L - 2 sum to less than
// 2^51 B^(L-3) / (1 - 1/B) in size, so C is the nearest integer to X(L-1)/B + X(L-2)/B^2 of the
// columns X of T + q N, computed within 3 x 10^-6 of it (2^51 / B^3 for the columns left out,
// far less for the rounding of the two terms).
//
// Carry rounds. The first splits a column v (|v| < 2^51) into c = round(v / B) and v - c B, within
// B/2, and adds the carry from the column below: within B/2 + 2.26 x 10^8. The second splits that
// the same way, its carries at most 23 in size, so every limb ends within B/2 + 23, inside the
// slack of 27.
//
// Sizes. With N < MODULUS_FRACTION R = 0.49 R: for a, b in (-N, N), |a b| / R < 0.49 N, and
// |q| <= (B/2 + 27) (R - 1) / (B - 1) < 0.5001 R, so |(a b + q N) / R| < 0.9901 N: the result
// is again in (-N, N) and no final subtraction is ever needed. A value in (-N, N) whose limbs
// are within B/2 + 27 has the sign of its highest non-zero limb: the limbs below it sum to
// less than 0.501 of its weight.
//
// Exactness. A column sums at most L products of two limbs, each at most
// (B/2 + 27)^2 < B^2/4 (1 + 110/B) in size (operand limbs, the limbs of T mod R and of q; those
// of N and N' are within B/2), and for T + q N at most L more, plus a carry of at most that sum
// over B: below L B^2 / 2 (1 + 110/B). With 7-digit limbs L is at most 36 (the candidate's 36
// limbs), 1.8 x 10^15, below 2^51 (2.25 x 10^15), so every column sum and every partial sum of
// it is an exact integer, whatever the order of the additions, and the rounding of sum / B by
// the 1.5 x 2^52 shift is exact too. Checked builds assert the bound for every column, the two
// bounds on every product's operands and result (montgomery_bounds.hpp), and setUpMontgomery
// both for the modulus.
#include "limbs/montgomery.hpp"

#include <cmath>
#include <cstdint>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limbs/montgomery_bounds.hpp"
#include "limbs/montgomery_kernel.hpp"
#include "limbs/reduce.hpp"

namespace primi {

namespace {

// One kernel, compiled for each path's instructions: two partial sums per block of pairs of
// SSE2 registers fill the sixteen registers of plain x86-64; AVX2 holds a block in one register
// and keeps four partial sums, eight multiply-adds in flight.
void multiplyPortable(const MontgomeryModulus& mod, const double* a, const double* b, double* out) {
  montgomery_kernel::multiply<simd::V2x2, 2>(mod, a, b, out);
}

void squarePortable(const MontgomeryModulus& mod, const double* a, double* out) {
  montgomery_kernel::square<simd::V2x2, 2>(mod, a, out);
}

#if defined(PRIMI_X86_VECTORS)

[[gnu::target("avx2,fma")]] void multiplyAvx2(const MontgomeryModulus& mod, const double* a,
                                              const double* b, double* out) {
  montgomery_kernel::multiply<simd::V4, 4>(mod, a, b, out);
}

[[gnu::target("avx2,fma")]] void squareAvx2(const MontgomeryModulus& mod, const double* a,
                                            double* out) {
  montgomery_kernel::square<simd::V4, 4>(mod, a, out);
}
#endif

// a^-1 modulo m for a coprime to m, by the extended Euclidean algorithm; m below 2^62.
std::int64_t inverseModulo(std::int64_t a, std::int64_t m) {
  std::int64_t r0 = m, r1 = a % m;
  std::int64_t s0 = 0, s1 = 1;
  while (r1 != 0) {
    const std::int64_t q = r0 / r1;
    const std::int64_t r2 = r0 - q * r1;
    r0 = r1;
    r1 = r2;
    const std::int64_t s2 = s0 - q * s1;
    s0 = s1;
    s1 = s2;
  }
  PRIMI_ASSERT(r0 == 1);
  return s0 < 0 ? s0 + m : s0;
}

// Ordinary limbs (0 .. B-1) of a value below B^limbs into balanced ones; the value must leave
// no carry out of the last limb.
void balance(const double* digits, int count, int limbs, double base, double* out) {
  double carry = 0;
  for (int i = 0; i < limbs; ++i) {
    const double t = (i < count ? digits[i] : 0) + carry;
    carry = t > base / 2 ? 1 : 0;
    out[i] = t - carry * base;
  }
  PRIMI_ASSERT(carry == 0);
}

// v in limbs of toWidth digits from limbs of fromWidth digits, digit by digit from the lowest;
// to.top is its highest non-zero limb and every slot above it is 0.
void regroupLimbs(const DecimalLimbs& from, int fromWidth, int toWidth, DecimalLimbs& to) {
  to.slots.fill(0);
  if (fromWidth == toWidth) {
    for (int i = 0; i <= from.top; ++i) to[i] = from[i];
  } else {
    const ExactDivisor ten = exactDivisor(10);
    double weight[MONTGOMERY_WIDTH] = {1};
    for (int d = 1; d < toWidth; ++d) weight[d] = weight[d - 1] * 10;
    int outIndex = 0;
    int outDigit = 0;
    for (int i = 0; i <= from.top; ++i) {
      double x = from[i];
      for (int d = 0; d < fromWidth; ++d) {
        const double rest = floorQuotient(x, ten);
        to[outIndex] += (x - 10 * rest) * weight[outDigit];
        x = rest;
        if (++outDigit == toWidth) {
          outDigit = 0;
          ++outIndex;
        }
      }
    }
  }
  int highest = ((from.top + 1) * fromWidth + toWidth - 1) / toWidth;
  while (highest > 0 && to[highest] == 0) --highest;
  to.top = highest;
}

// Reduces v (limbs of base, every slot above v.top 0) in place to its residue modulo n, with
// v.top its highest non-zero limb.
void reduceResidue(const DecimalLimbs& n, double base, DecimalLimbs& v) {
  const int cT = n.top;
  reduceModCandidate(v, n, base);
  // Below 2N now (below N already when v.top < cT): one subtraction when it is N or more.
  int differing = cT;
  while (differing > 0 && v[differing] == n[differing]) --differing;
  if (v[differing] >= n[differing]) {
    double borrow = 0;
    for (int i = 0; i <= cT; ++i) {
      const double t = v[i] - n[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      v[i] = t + borrow * base;
    }
    PRIMI_ASSERT(borrow == 0);
  }
  int highest = cT;
  while (highest > 0 && v[highest] == 0) --highest;
  v.top = highest;
}

// The candidate in the products' limbs and the limb count L: the fewest limbs with
// N < MODULUS_FRACTION x R, N balanced and in its four shifted copies.
void setUpModulusLimbs(MontgomeryModulus& mod, const DecimalLimbs& outer, double outerBase) {
  PRIMI_ASSERT(outer.top >= 1 && outer[outer.top] >= 1);
  mod.outerBase = outerBase;
  mod.outerWidth = outerBase == 100000.0 ? 5 : outerBase == 1000000.0 ? 6 : 7;
  PRIMI_ASSERT(outerBase == (mod.outerWidth == 5   ? 100000.0
                             : mod.outerWidth == 6 ? 1000000.0
                                                   : 10000000.0));
  mod.outerCandidate = DecimalLimbs{};
  for (int i = 0; i <= outer.top; ++i) mod.outerCandidate[i] = outer[i];
  mod.outerCandidate.top = outer.top;
  regroupLimbs(outer, mod.outerWidth, MONTGOMERY_WIDTH, mod.candidate);
  const DecimalLimbs& n = mod.candidate;
  const double base = MONTGOMERY_BASE;
  const int top = n.top;
  PRIMI_ASSERT(top >= 1 && n[top] >= 1);
  mod.candidateTop = top;
  mod.base = base;
  mod.reciprocal = 1 / base;

  // N < (N(top) + 1) B^top: below 0.49 B^(top+1) when the top limb allows, else below
  // B^(top+1) = R / B.
  mod.limbs = n[top] + 1 <= MODULUS_FRACTION * base ? top + 1 : top + 2;
  const int limbs = mod.limbs;
  PRIMI_ASSERT(n[top] + 1 <= MODULUS_FRACTION * (limbs == top + 1 ? base : base * base));
  PRIMI_ASSERT(static_cast<std::size_t>(limbs) + 8 <= MONTGOMERY_SLOTS);
  PRIMI_ASSERT(limbs * base * base / 2 * (1 + 110 / base) < EXACT_SUM_LIMIT);
  mod.modulus.fill(0);
  balance(n.data(), top + 1, limbs, base, mod.modulus.data());
  mod.modulusCopies.fill(0);
  for (int r = 0; r < 4; ++r) {
    for (int j = 0; j < limbs; ++j) {
      mod.modulusCopies[static_cast<std::size_t>(r * MODULUS_COPY_SLOTS + MODULUS_COPY_PAD + j +
                                                 r)] = mod.modulus[static_cast<std::size_t>(j)];
    }
  }
}

// N' = -N^-1 (mod R), a limb at a time: with the limbs below j making N N' + 1 = 0
// (mod B^j), limb j of N N' + 1 must vanish too: N'(j) = -(that limb) N(0)^-1 (mod B). The
// columns hold at most L products below 10^14 and a carry, exact in 64-bit integers.
void setUpInverse(MontgomeryModulus& mod) {
  const DecimalLimbs& n = mod.candidate;
  const int top = mod.candidateTop;
  const int limbs = mod.limbs;
  const double base = mod.base;
  const auto b = static_cast<std::int64_t>(base);
  const auto limb = [&](int i) { return i >= 0 && i <= top ? static_cast<std::int64_t>(n[i]) : 0; };
  const std::int64_t lowInverse = inverseModulo(limb(0), b);
  std::int64_t columns[MONTGOMERY_SLOTS] = {};
  std::array<double, MONTGOMERY_SLOTS> inverseDigits{};
  std::int64_t carry = 1;
  for (int j = 0; j < limbs; ++j) {
    const std::int64_t v = columns[j] + carry;
    const std::int64_t digit = (b - v % b) % b * lowInverse % b;
    inverseDigits[static_cast<std::size_t>(j)] = static_cast<double>(digit);
    for (int c = j; c < limbs; ++c) columns[c] += digit * limb(c - j);
    PRIMI_ASSERT((columns[j] + carry) % b == 0);
    carry = (columns[j] + carry) / b;
  }
  // Balanced, the carry out of the top limb dropped (N' is wanted modulo R).
  mod.inverseCopy.fill(0);
  double up = 0;
  for (int j = 0; j < limbs; ++j) {
    const double t = inverseDigits[static_cast<std::size_t>(j)] + up;
    up = t > base / 2 ? 1 : 0;
    mod.inverseCopy[static_cast<std::size_t>(INVERSE_PAD + j)] = t - up * base;
  }
}

// R mod N = B^L mod N, the form of 1; the form of N - 1 is N minus it (R is not a multiple
// of N, which is coprime to 10); and the plain 1 that takes a form back out.
void setUpUnitForms(MontgomeryModulus& mod) {
  const DecimalLimbs& n = mod.candidate;
  const int top = mod.candidateTop;
  const double base = mod.base;
  mod.rModN = DecimalLimbs{};
  mod.rModN[mod.limbs] = 1;
  mod.rModN.top = mod.limbs;
  reduceResidue(n, base, mod.rModN);
  mod.minusOneForm = DecimalLimbs{};
  double borrow = 0;
  for (int i = 0; i <= top; ++i) {
    const double t = n[i] - mod.rModN[i] - borrow;
    borrow = t < 0 ? 1 : 0;
    mod.minusOneForm[i] = t + borrow * base;
  }
  PRIMI_ASSERT(borrow == 0);
  int highest = top;
  while (highest > 0 && mod.minusOneForm[highest] == 0) --highest;
  mod.minusOneForm.top = highest;
  mod.one.fill(0);
  mod.one[0] = 1;
}

}  // namespace

void setUpMontgomery(MontgomeryModulus& mod, const DecimalLimbs& outer, double outerBase) {
  setUpModulusLimbs(mod, outer, outerBase);
  setUpInverse(mod);
  setUpUnitForms(mod);
  mod.path = bestKernelPath();
  mod.ready = true;
}

void montgomeryMultiply(const MontgomeryModulus& mod, const MontgomeryLimbs& a,
                        const MontgomeryLimbs& b, MontgomeryLimbs& out) {
  PRIMI_ASSERT(isMontgomeryOperand(mod, a.data()) && isMontgomeryOperand(mod, b.data()));
#if defined(PRIMI_X86_VECTORS)
  if (mod.path != KernelPath::Portable) {
    multiplyAvx2(mod, a.data(), b.data(), out.data());
  } else {
    multiplyPortable(mod, a.data(), b.data(), out.data());
  }
#else
  multiplyPortable(mod, a.data(), b.data(), out.data());
#endif
  PRIMI_ASSERT(isMontgomeryOperand(mod, out.data()));
}

void montgomerySquare(const MontgomeryModulus& mod, const MontgomeryLimbs& a,
                      MontgomeryLimbs& out) {
  PRIMI_ASSERT(isMontgomeryOperand(mod, a.data()));
#if defined(PRIMI_X86_VECTORS)
  if (mod.path != KernelPath::Portable) {
    squareAvx2(mod, a.data(), out.data());
  } else {
    squarePortable(mod, a.data(), out.data());
  }
#else
  squarePortable(mod, a.data(), out.data());
#endif
  PRIMI_ASSERT(isMontgomeryOperand(mod, out.data()));
}

void toMontgomery(const MontgomeryModulus& mod, const DecimalLimbs& v, MontgomeryLimbs& out) {
  DecimalLimbs inner;
  regroupLimbs(v, mod.outerWidth, MONTGOMERY_WIDTH, inner);
  PRIMI_ASSERT(inner.top <= mod.candidateTop);
  // v R mod N as v times (R mod N), reduced: for a witness of two or three limbs a reduction of
  // as many positions, cheaper than a product with R^2 mod N made in every set-up pass. The
  // columns sum at most 36 products below 10^14, exact in doubles, and their carries are exact
  // floors.
  const DecimalLimbs& r = mod.rModN;
  DecimalLimbs product{};
  const int top = inner.top + r.top + 1;
  for (int i = 0; i <= inner.top; ++i) {
    for (int j = 0; j <= r.top; ++j) product[i + j] += inner[i] * r[j];
  }
  const ExactDivisor base = exactDivisor(mod.base);
  double carry = 0;
  for (int i = 0; i <= top; ++i) {
    const double t = product[i] + carry;
    carry = floorQuotientOfLarge(t, base);
    product[i] = t - carry * mod.base;
  }
  PRIMI_ASSERT(carry == 0);
  product.top = top;
  reduceResidue(mod.candidate, mod.base, product);
  out.fill(0);
  balance(product.data(), product.top + 1, mod.limbs, mod.base, out.data());
  PRIMI_ASSERT(isMontgomeryOperand(mod, out.data()));
}

void reduceToResidue(const MontgomeryModulus& mod, DecimalLimbs& v) {
  reduceResidue(mod.outerCandidate, mod.outerBase, v);
}

void residueOf(const MontgomeryModulus& mod, const MontgomeryLimbs& v, DecimalLimbs& out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  // The sign of v is the sign of its highest non-zero limb; a negative v gets N added.
  int highest = limbs - 1;
  while (highest > 0 && v[static_cast<std::size_t>(highest)] == 0) --highest;
  const bool negative = v[static_cast<std::size_t>(highest)] < 0;

  // Ordinary limbs of v, or of v + N in (0, N); N's ordinary limbs come back from its balanced
  // ones on the way.
  out.slots.fill(0);
  double carry = 0;
  double modulusCarry = 0;
  for (int i = 0; i < limbs; ++i) {
    const auto s = static_cast<std::size_t>(i);
    double added = 0;
    if (negative) {
      const double mt = mod.modulus[s] + modulusCarry;
      modulusCarry = mt < 0 ? -1 : 0;
      added = mt - modulusCarry * base;
    }
    double t = v[s] + added + carry;
    carry = 0;
    if (t < 0) {
      t += base;
      carry = -1;
    } else if (t >= base) {
      t -= base;
      carry = 1;
    }
    out[i] = t;
  }
  PRIMI_ASSERT(carry + modulusCarry == 0);
  out.top = limbs - 1;
  reduceResidue(mod.candidate, base, out);
}

void fromMontgomery(const MontgomeryModulus& mod, const MontgomeryLimbs& vm, DecimalLimbs& out) {
  MontgomeryLimbs plain;
  montgomeryMultiply(mod, vm, mod.one, plain);
  if (mod.outerWidth == MONTGOMERY_WIDTH) {
    residueOf(mod, plain, out);
  } else {
    DecimalLimbs inner;
    residueOf(mod, plain, inner);
    regroupLimbs(inner, MONTGOMERY_WIDTH, mod.outerWidth, out);
  }
}

}  // namespace primi
