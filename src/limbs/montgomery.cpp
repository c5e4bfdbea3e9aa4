// Montgomery multiplication modulo the candidate on decimal limbs in doubles.
//
// Numbers are held in balanced limbs, each an integer within B/2 + 27 of 0 (B = 10^width): the
// conversions make limbs in -B/2 .. B/2, the products leave them within B/2 + 27. So a product
// of two limbs is about B^2/4 in size at most and a column of products sums to far less than
// with limbs in 0 .. B-1. The reduction adds q_i M B^i for i = 0 .. L-1, where M = f N is a
// multiple of the candidate with M = -1 (mod B^2): then q_i is the balanced low limb of column
// i itself (column i + q_i M(0) = column i - q_i is a multiple of B), and since M(1) = 0 the
// quotient digit of a column does not feed the next column, only the one after it. The chain
// from one column to the next is one add, one multiply and one rounding; the rows q_i M are
// independent of it.
//
// Sizes. With R = B^L and M < 0.49 R: for a, b in (-M, M), |a b| / R < 0.49 M, and
// |sum q_i B^i| <= (B/2) (R - 1) / (B - 1) < 0.5001 R, so |(a b + Q M) / R| < 0.9901 M: the
// result is again in (-M, M) and no final subtraction is ever needed. A value in (-M, M) whose
// limbs are within B/2 + 27 has the sign of its highest non-zero limb: the limbs below it sum
// to less than 0.501 of its weight.
//
// Exactness. A column sums at most L products of two operand limbs, each at most
// (B/2 + 27)^2 < B^2/4 (1 + 110/B) in size, and at most L products of a quotient digit (at most
// B/2) and a limb of M (at most B/2), plus a carry of at most that sum over B: below
// L B^2 / 2 (1 + 110/B). With 7-digit limbs L is at most 39 (36 candidate limbs), 1.95 x 10^15;
// with 6 digits at most 45 (2.3 x 10^13), with 5 at most 50 (2.5 x 10^11). All below 2^51
// (2.25 x 10^15), so every column sum and every partial sum of it is an exact integer, whatever
// the order of the additions, and the rounding of sum / B by the 1.5 x 2^52 shift is exact
// too. Checked builds assert the bound for every column, and setUpMontgomery for the modulus.
#include "limbs/montgomery.hpp"

#include <cmath>
#include <cstdint>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limbs/montgomery_avx2.hpp"
#include "limbs/reduce.hpp"

namespace primi {

namespace {

[[maybe_unused]] constexpr double TWO_POW_51 = 2251799813685248.0;

// acc[c] += x[i] y[k + c - i] for i = low..high and c = 0..3: four columns of a product at
// once, every product added into registers, with two sets of accumulators for alternate rows
// so that each addition waits for the one two rows back, not for the last.
[[gnu::always_inline]] inline void addRows(const double* x, const double* y, int k, int low,
                                           int high, double* acc) {
  double even[4] = {0, 0, 0, 0};
  double odd[4] = {0, 0, 0, 0};
  int i = low;
  for (; i + 1 <= high; i += 2) {
    const double xe = x[i];
    const double xo = x[i + 1];
    const double* const ye = y + (k - i);
    const double* const yo = ye - 1;
    for (int c = 0; c < 4; ++c) even[c] += xe * ye[c];
    for (int c = 0; c < 4; ++c) odd[c] += xo * yo[c];
  }
  if (i <= high) {
    const double xe = x[i];
    const double* const ye = y + (k - i);
    for (int c = 0; c < 4; ++c) even[c] += xe * ye[c];
  }
  for (int c = 0; c < 4; ++c) acc[c] += even[c] + odd[c];
}

// The products, the reduction and the final carries of one Montgomery multiplication; inlined
// into each dispatch path so that every path compiles the same loops for its own instructions.
//
// Column i's quotient digit is its balanced low limb; what is left of the column, a multiple of
// B, goes to column i + 1 as the carry. Row q_i adds q_i M(j) to column i + j from j = 2 on:
// M(0) = -1 is taken by the carry, M(1) is 0. The columns are finished four at a time: the
// operand products and the rows of the quotient digits below the block are summed in registers,
// then the block's own digits are made in order; within a block only q_k reaches columns k + 2
// and k + 3, and q_(k+1) column k + 3.
template <bool square>
[[gnu::always_inline]] inline void montgomeryProduct(const MontgomeryModulus& mod, const double* a,
                                                     const double* b, double* out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  const double reciprocal = mod.reciprocal;
  const double* const m = mod.multiple.data();
  // b with four zeros below it, for the lanes whose index falls below 0; the operands and M are
  // zero above their limbs.
  alignas(32) double padded[MONTGOMERY_SLOTS + 4];
  if constexpr (!square) {
    for (int c = 0; c < 4; ++c) padded[c] = 0;
    for (int j = 0; j < limbs + 3; ++j) padded[4 + j] = b[j];
  }
  alignas(32) double q[MONTGOMERY_SLOTS];
  alignas(32) double raw[MONTGOMERY_SLOTS + 4];
  double carry = 0;
  for (int k = 0; k < 2 * limbs; k += 4) {
    double acc[4] = {0, 0, 0, 0};
    const int lowRow = k - limbs + 1 > 0 ? k - limbs + 1 : 0;
    if constexpr (square) {
      // Each cross product a_i a_j (i < j) once, doubled, then the square on the diagonal.
      // Rows up to (k - 1) / 2 lie below the diagonal in all four columns; the one or two
      // rows after that are taken column by column.
      const int sharedHigh = (k - 1) / 2;
      if (k >= 1) addRows(a, a, k, lowRow, sharedHigh, acc);
      for (int c = 0; c < 4; ++c) {
        const int col = k + c;
        double extra = 0;
        for (int i = (k >= 1 ? sharedHigh + 1 : 0); 2 * i < col; ++i) {
          if (col - i <= limbs - 1) extra += a[i] * a[col - i];
        }
        acc[c] = 2 * (acc[c] + extra);
        if (col % 2 == 0 && col / 2 <= limbs - 1) acc[c] += a[col / 2] * a[col / 2];
      }
    } else {
      const int highRow = k + 3 < limbs - 1 ? k + 3 : limbs - 1;
      addRows(a, padded + 4, k, lowRow, highRow, acc);
    }
    const int highQuotient = k - 1 < limbs - 1 ? k - 1 : limbs - 1;
    if (k >= 1) addRows(q, m, k, lowRow, highQuotient, acc);

    for (int c = 0; c < 4; ++c) {
      const int col = k + c;
      if (col >= 2 * limbs) break;
      double t = acc[c];
      if (c >= 2 && k < limbs) t += q[k] * m[c];
      if (c == 3 && k + 1 < limbs) t += q[k + 1] * m[2];
      if (col < limbs) {
        t += carry;
        PRIMI_ASSERT(std::fabs(t) < TWO_POW_51);
        carry = nearestInteger(t * reciprocal);
        q[col] = t - carry * base;
      } else {
        raw[col - limbs] = t;
      }
    }
  }
  raw[0] += carry;
  raw[limbs] = 0;

  // Columns L .. 2L-1 are the result. Their carries are passed on in two rounds that each
  // split every column at once into a balanced limb and a carry for the column above, instead
  // of one chain from column to column: a column below L B^2 / 2 (1 + 110/B) leaves a carry of
  // at most 25 B; after the first round every column is below 26 B, after the second within
  // B/2 + 27. The value lies in (-M, M), below 0.49 B^L, and the limbs below slot L then sum to
  // less than 0.501 B^L in size, so nothing is left in slot L.
  for (int round = 0; round < 2; ++round) {
    double below = 0;
    for (int i = 0; i < limbs; ++i) {
      PRIMI_ASSERT(std::fabs(raw[i]) < TWO_POW_51);
      const double up = nearestInteger(raw[i] * reciprocal);
      const double limb = raw[i] - up * base + below;
      raw[i] = limb;
      below = up;
    }
    raw[limbs] += below;
  }
  PRIMI_ASSERT(raw[limbs] == 0);
  // The slots just above the limbs are read as zeros by the next product.
  for (int i = 0; i < limbs; ++i) out[i] = raw[i];
  for (int i = limbs; i < limbs + 4; ++i) out[i] = 0;
}

void multiplyPortable(const MontgomeryModulus& mod, const double* a, const double* b, double* out) {
  montgomeryProduct<false>(mod, a, b, out);
}

void squarePortable(const MontgomeryModulus& mod, const double* a, double* out) {
  montgomeryProduct<true>(mod, a, a, out);
}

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

}  // namespace

KernelPath bestKernelPath() {
#if defined(PRIMI_AVX2_DISPATCH)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return KernelPath::Avx2Fma;
#endif
  return KernelPath::Portable;
}

void setUpMontgomery(MontgomeryModulus& mod, const DecimalLimbs& n, double base) {
  const int top = n.top;
  PRIMI_ASSERT(top >= 1 && n[top] >= 1);
  PRIMI_ASSERT(static_cast<std::size_t>(top) + 4 <= MONTGOMERY_SLOTS);
  mod.candidateTop = top;
  mod.base = base;
  mod.reciprocal = 1 / base;
  mod.path = bestKernelPath();
  mod.candidate = DecimalLimbs{};
  for (int i = 0; i <= top; ++i) mod.candidate[i] = n[i];
  mod.candidate.top = top;

  // f = -N^-1 (mod B^2), so that M = f N = -1 (mod B^2).
  const auto b = static_cast<std::int64_t>(base);
  const std::int64_t low = static_cast<std::int64_t>(n[0]) + static_cast<std::int64_t>(n[1]) * b;
  const std::int64_t f = b * b - inverseModulo(low, b * b);
  const std::int64_t f0 = f % b;
  const std::int64_t f1 = f / b;

  // M = f N in ordinary limbs, exact in 64-bit integers (each limb product below 10^14).
  std::array<double, MONTGOMERY_SLOTS> digits{};
  std::int64_t carry = 0;
  int mTop = 0;
  for (int i = 0; i <= top + 2; ++i) {
    const std::int64_t lower = i <= top ? static_cast<std::int64_t>(n[i]) : 0;
    const std::int64_t upper = i >= 1 && i - 1 <= top ? static_cast<std::int64_t>(n[i - 1]) : 0;
    const std::int64_t t = lower * f0 + upper * f1 + carry;
    carry = t / b;
    digits[static_cast<std::size_t>(i)] = static_cast<double>(t % b);
    if (t % b != 0) mTop = i;
  }
  PRIMI_ASSERT(carry == 0);

  // The fewest limbs L with M < 0.49 B^L (see the sizes above).
  const double mHigh = digits[static_cast<std::size_t>(mTop)] + 1;
  mod.limbs = mHigh <= 0.49 * base ? mTop + 1 : mTop + 2;
  PRIMI_ASSERT(static_cast<std::size_t>(mod.limbs) + 4 <= MONTGOMERY_SLOTS);
  PRIMI_ASSERT(mod.limbs * base * base / 2 * (1 + 110 / base) < TWO_POW_51);
  mod.multiple.fill(0);
  balance(digits.data(), mTop + 1, mod.limbs, base, mod.multiple.data());
  PRIMI_ASSERT(mod.multiple[0] == -1 && mod.multiple[1] == 0);

  // R^2 mod N = B^(2L) mod N.
  DecimalLimbs power{};
  power[2 * mod.limbs] = 1;
  power.top = 2 * mod.limbs;
  reduceToResidue(mod, power);
  mod.rSquared.fill(0);
  balance(power.data(), top + 1, mod.limbs, base, mod.rSquared.data());

  mod.one.fill(0);
  mod.one[0] = 1;

  DecimalLimbs nMinusOne = mod.candidate;
  nMinusOne[0] -= 1;  // N is odd: no borrow
  MontgomeryLimbs form;
  toMontgomery(mod, nMinusOne, form);
  residueOf(mod, form, mod.minusOneForm);
  mod.ready = true;
}

void montgomeryMultiply(const MontgomeryModulus& mod, const MontgomeryLimbs& a,
                        const MontgomeryLimbs& b, MontgomeryLimbs& out) {
#if defined(PRIMI_AVX2_DISPATCH)
  if (mod.path == KernelPath::Avx2Fma) {
    multiplyAvx2(mod, a.data(), b.data(), out.data());
    return;
  }
#endif
  multiplyPortable(mod, a.data(), b.data(), out.data());
}

void montgomerySquare(const MontgomeryModulus& mod, const MontgomeryLimbs& a,
                      MontgomeryLimbs& out) {
#if defined(PRIMI_AVX2_DISPATCH)
  if (mod.path == KernelPath::Avx2Fma) {
    squareAvx2(mod, a.data(), out.data());
    return;
  }
#endif
  squarePortable(mod, a.data(), out.data());
}

void toMontgomery(const MontgomeryModulus& mod, const DecimalLimbs& v, MontgomeryLimbs& out) {
  PRIMI_ASSERT(v.top <= mod.candidateTop);
  MontgomeryLimbs plain{};
  balance(v.data(), v.top + 1, mod.limbs, mod.base, plain.data());
  montgomeryMultiply(mod, plain, mod.rSquared, out);
}

void reduceToResidue(const MontgomeryModulus& mod, DecimalLimbs& v) {
  const DecimalLimbs& n = mod.candidate;
  const int cT = n.top;
  reduceModCandidate(v, n, mod.base);
  // Below 2N now (below N already when v.top < cT): one subtraction when it is N or more.
  int differing = cT;
  while (differing > 0 && v[differing] == n[differing]) --differing;
  if (v[differing] >= n[differing]) {
    double borrow = 0;
    for (int i = 0; i <= cT; ++i) {
      const double t = v[i] - n[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      v[i] = t + borrow * mod.base;
    }
    PRIMI_ASSERT(borrow == 0);
  }
  int highest = cT;
  while (highest > 0 && v[highest] == 0) --highest;
  v.top = highest;
}

void residueOf(const MontgomeryModulus& mod, const MontgomeryLimbs& v, DecimalLimbs& out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  // The sign of v is the sign of its highest non-zero limb; a negative v gets M added.
  int highest = limbs - 1;
  while (highest > 0 && v[static_cast<std::size_t>(highest)] == 0) --highest;
  const bool negative = v[static_cast<std::size_t>(highest)] < 0;

  // Ordinary limbs of v, or of v + M in (0, M); M's ordinary limbs come back from its balanced
  // ones on the way.
  out.slots.fill(0);
  double carry = 0;
  double multipleCarry = 0;
  for (int i = 0; i < limbs; ++i) {
    const auto s = static_cast<std::size_t>(i);
    double added = 0;
    if (negative) {
      const double mt = mod.multiple[s] + multipleCarry;
      multipleCarry = mt < 0 ? -1 : 0;
      added = mt - multipleCarry * base;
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
  PRIMI_ASSERT(carry + multipleCarry == 0);
  out.top = limbs - 1;
  reduceToResidue(mod, out);
}

void fromMontgomery(const MontgomeryModulus& mod, const MontgomeryLimbs& vm, DecimalLimbs& out) {
  MontgomeryLimbs plain;
  montgomeryMultiply(mod, vm, mod.one, plain);
  residueOf(mod, plain, out);
}

}  // namespace primi
