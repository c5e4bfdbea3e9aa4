// The Montgomery product and square in AVX2 + FMA instructions. The formulation is that of
// montgomery.cpp (balanced limbs, M = -1 mod B^2 with M(1) = 0, column i's quotient digit its
// own balanced low limb, the same bounds), the order of work is not:
//
// - the operand products of every column are summed first, four columns to a register and two
//   blocks of four at once with four registers each, so that eight additions are in flight (an
//   FMA takes four cycles and two start in each): the portable loops, which ISO C++ does not
//   let the compiler contract into FMAs, keep only two in flight;
// - then the quotient digits, column by column, each column's rows of the digits made before
//   it summed in four registers, and the carry from column to column taken as one add and one
//   FMA: y = carry + 1.5 x 2^52 rounds t / B to the nearest integer in the same instruction
//   that multiplies by 1/B;
// - the upper columns' carries in two rounds, four columns to a register.
//
// Every sum is of integers and stays below 2^52 (the bound of montgomery.cpp covers every
// partial sum as well as the column), so the order of the additions changes no result: both
// paths give the same limbs.
#include "limbs/montgomery_avx2.hpp"

#if defined(PRIMI_AVX2_DISPATCH)

#include <immintrin.h>

#include <cmath>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"

#define PRIMI_AVX2_FMA gnu::target("avx2,fma")

namespace primi {

namespace {

[[maybe_unused]] constexpr double TWO_POW_51 = 2251799813685248.0;

// Zeros below an operand's copy, read by the lanes whose index falls below 0, and room for
// zeros above it.
constexpr int PAD = 8;
constexpr int COPY_SLOTS = MONTGOMERY_SLOTS + 2 * PAD;
// Product columns, in blocks of eight.
constexpr int COLUMN_SLOTS = 2 * MONTGOMERY_SLOTS + 8;

int atLeast(int v, int low) {
  return v < low ? low : v;
}
int atMost(int v, int high) {
  return v > high ? high : v;
}

[[PRIMI_AVX2_FMA, gnu::always_inline]] inline __m256d roundToInteger(__m256d v, __m256d reciprocal,
                                                                     __m256d shift) {
  return _mm256_sub_pd(_mm256_fmadd_pd(v, reciprocal, shift), shift);
}

// copy[PAD + j] = factor * v[j] for j < limbs, zeros in the PAD slots below and in at least
// PAD slots above. Written out in registers: as loops of slots the compiler would call memset
// and memcpy, whose start costs more than these few slots.
[[PRIMI_AVX2_FMA, gnu::always_inline]] inline void paddedCopy(const double* v, int limbs,
                                                              double factor, double* copy) {
  const __m256d zero = _mm256_setzero_pd();
  const __m256d factors = _mm256_set1_pd(factor);
  _mm256_store_pd(copy, zero);
  _mm256_store_pd(copy + 4, zero);
  // v is 0 above its limbs up to the next multiple of four.
  int j = 0;
  for (; j < limbs; j += 4) {
    _mm256_store_pd(copy + PAD + j, _mm256_mul_pd(factors, _mm256_loadu_pd(v + j)));
  }
  _mm256_store_pd(copy + PAD + j, zero);
  _mm256_store_pd(copy + PAD + j + 4, zero);
}

// Columns 0 .. 2L-2 of a x b into t (and zeros up to the next multiple of eight): blocks k and
// k + 4 together over the rows either needs; a row outside one block's range reads zeros from
// the padded copy of b.
[[PRIMI_AVX2_FMA, gnu::always_inline]] inline void productColumns(const double* a,
                                                                  const double* bCopy, int limbs,
                                                                  double* t) {
  const double* const b = bCopy + PAD;
  for (int k = 0; k < 2 * limbs - 1; k += 8) {
    const int low = atLeast(k - limbs + 1, 0);
    const int high = atMost(k + 7, limbs - 1);
    __m256d x0 = _mm256_setzero_pd(), x1 = x0, x2 = x0, x3 = x0;
    __m256d y0 = x0, y1 = x0, y2 = x0, y3 = x0;
    int i = low;
    for (; i + 3 <= high; i += 4) {
      const __m256d a0 = _mm256_broadcast_sd(a + i);
      const __m256d a1 = _mm256_broadcast_sd(a + i + 1);
      const __m256d a2 = _mm256_broadcast_sd(a + i + 2);
      const __m256d a3 = _mm256_broadcast_sd(a + i + 3);
      x0 = _mm256_fmadd_pd(a0, _mm256_loadu_pd(b + k - i), x0);
      y0 = _mm256_fmadd_pd(a0, _mm256_loadu_pd(b + k + 4 - i), y0);
      x1 = _mm256_fmadd_pd(a1, _mm256_loadu_pd(b + k - i - 1), x1);
      y1 = _mm256_fmadd_pd(a1, _mm256_loadu_pd(b + k + 3 - i), y1);
      x2 = _mm256_fmadd_pd(a2, _mm256_loadu_pd(b + k - i - 2), x2);
      y2 = _mm256_fmadd_pd(a2, _mm256_loadu_pd(b + k + 2 - i), y2);
      x3 = _mm256_fmadd_pd(a3, _mm256_loadu_pd(b + k - i - 3), x3);
      y3 = _mm256_fmadd_pd(a3, _mm256_loadu_pd(b + k + 1 - i), y3);
    }
    for (; i <= high; ++i) {
      const __m256d ai = _mm256_broadcast_sd(a + i);
      x0 = _mm256_fmadd_pd(ai, _mm256_loadu_pd(b + k - i), x0);
      y0 = _mm256_fmadd_pd(ai, _mm256_loadu_pd(b + k + 4 - i), y0);
    }
    _mm256_store_pd(t + k, _mm256_add_pd(_mm256_add_pd(x0, x1), _mm256_add_pd(x2, x3)));
    _mm256_store_pd(t + k + 4, _mm256_add_pd(_mm256_add_pd(y0, y1), _mm256_add_pd(y2, y3)));
  }
}

// The diagonal of block k of a square: rows h = k/2 and h + 1, which meet the block's columns
// on and above the diagonal: a_h [a_h, 2a_(h+1), 2a_(h+2), 2a_(h+3)] and
// a_(h+1) [0, 0, a_(h+1), 2a_(h+2)].
[[PRIMI_AVX2_FMA, gnu::always_inline]] inline __m256d diagonalRows(const double* a,
                                                                   const double* twice, int k,
                                                                   __m256d acc) {
  const int h = k / 2;
  const __m256d ah = _mm256_broadcast_sd(a + h);
  const __m256d ah1 = _mm256_broadcast_sd(a + h + 1);
  const __m256d first = _mm256_blend_pd(_mm256_loadu_pd(twice + h), ah, 0x1);
  const __m256d second = _mm256_blend_pd(_mm256_blend_pd(_mm256_setzero_pd(), ah1, 0x4),
                                         _mm256_loadu_pd(twice + h - 1), 0x8);
  acc = _mm256_fmadd_pd(ah, first, acc);
  return _mm256_fmadd_pd(ah1, second, acc);
}

// Columns 0 .. 2L-2 of a^2: each cross product a_i a_j (i < j) once, from the doubled copy,
// then the diagonal; a is read up to three slots above its limbs, which are 0. Rows up to k/2 - 1
// lie below the diagonal in every column of block k, and rows up to k/2 + 1 in every column of
// block k + 4.
[[PRIMI_AVX2_FMA, gnu::always_inline]] inline void squareColumns(const double* a,
                                                                 const double* twiceCopy, int limbs,
                                                                 double* t) {
  const double* const twice = twiceCopy + PAD;
  for (int k = 0; k < 2 * limbs - 1; k += 8) {
    const int low = atLeast(k - limbs + 1, 0);
    const int shared = k / 2 - 1;
    __m256d x0 = _mm256_setzero_pd(), x1 = x0, x2 = x0, x3 = x0;
    __m256d y0 = x0, y1 = x0, y2 = x0, y3 = x0;
    int i = low;
    for (; i + 3 <= shared; i += 4) {
      const __m256d a0 = _mm256_broadcast_sd(a + i);
      const __m256d a1 = _mm256_broadcast_sd(a + i + 1);
      const __m256d a2 = _mm256_broadcast_sd(a + i + 2);
      const __m256d a3 = _mm256_broadcast_sd(a + i + 3);
      x0 = _mm256_fmadd_pd(a0, _mm256_loadu_pd(twice + k - i), x0);
      y0 = _mm256_fmadd_pd(a0, _mm256_loadu_pd(twice + k + 4 - i), y0);
      x1 = _mm256_fmadd_pd(a1, _mm256_loadu_pd(twice + k - i - 1), x1);
      y1 = _mm256_fmadd_pd(a1, _mm256_loadu_pd(twice + k + 3 - i), y1);
      x2 = _mm256_fmadd_pd(a2, _mm256_loadu_pd(twice + k - i - 2), x2);
      y2 = _mm256_fmadd_pd(a2, _mm256_loadu_pd(twice + k + 2 - i), y2);
      x3 = _mm256_fmadd_pd(a3, _mm256_loadu_pd(twice + k - i - 3), x3);
      y3 = _mm256_fmadd_pd(a3, _mm256_loadu_pd(twice + k + 1 - i), y3);
    }
    for (; i <= shared; ++i) {
      const __m256d ai = _mm256_broadcast_sd(a + i);
      x0 = _mm256_fmadd_pd(ai, _mm256_loadu_pd(twice + k - i), x0);
      y0 = _mm256_fmadd_pd(ai, _mm256_loadu_pd(twice + k + 4 - i), y0);
    }
    // Rows k/2 and k/2 + 1 are still below the diagonal for block k + 4 (a row below the
    // block's own range reads zeros above the copy's limbs).
    for (int r = atLeast(shared + 1, low); r <= shared + 2; ++r) {
      const __m256d ar = _mm256_broadcast_sd(a + r);
      y1 = _mm256_fmadd_pd(ar, _mm256_loadu_pd(twice + k + 4 - r), y1);
    }
    x0 = diagonalRows(a, twice, k, x0);
    y0 = diagonalRows(a, twice, k + 4, y0);
    _mm256_store_pd(t + k, _mm256_add_pd(_mm256_add_pd(x0, x1), _mm256_add_pd(x2, x3)));
    _mm256_store_pd(t + k + 4, _mm256_add_pd(_mm256_add_pd(y0, y1), _mm256_add_pd(y2, y3)));
  }
}

// One round of the upper columns' carries: reads the columns at from[PAD + i] (from[PAD - 1] is
// 0), splits each into a balanced limb and a carry for the column above, writes to[i].
struct CarryRound {
  __m256d reciprocals;
  __m256d bases;
  __m256d shift;
  int limbs;

  [[PRIMI_AVX2_FMA, gnu::always_inline]] inline void apply(const double* from, double* to) const {
    for (int i = 0; i <= limbs; i += 4) {
      const __m256d v = _mm256_loadu_pd(from + PAD + i);
      PRIMI_ASSERT(std::fabs(from[PAD + i]) < TWO_POW_51);
      const __m256d up = roundToInteger(v, reciprocals, shift);
      const __m256d below = roundToInteger(_mm256_loadu_pd(from + PAD + i - 1), reciprocals, shift);
      _mm256_storeu_pd(to + i, _mm256_add_pd(_mm256_fnmadd_pd(up, bases, v), below));
    }
  }
};

// The reduction of the columns t and the carries of the result, into out.
[[PRIMI_AVX2_FMA, gnu::always_inline]] inline void reduceColumns(const MontgomeryModulus& mod,
                                                                 double* t, double* out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  const double reciprocal = mod.reciprocal;
  const double* const m = mod.multiple.data();
  alignas(32) double q[MONTGOMERY_SLOTS];
  // raw[PAD + c] is column L + c of the result; raw[PAD - 1] is read as 0 by the carry rounds.
  alignas(32) double raw[COPY_SLOTS];
  alignas(32) double next[COPY_SLOTS];
  // Slot PAD - 1 of both is read as the column below column L; the slots from column 2L up are
  // read as zeros by the first carry round.
  const __m256d zero = _mm256_setzero_pd();
  _mm256_store_pd(raw + 4, zero);
  _mm256_store_pd(next + 4, zero);
  const int high4 = PAD + (limbs & ~3);
  _mm256_store_pd(raw + high4, zero);
  _mm256_store_pd(raw + high4 + 4, zero);

  const __m256d shift = _mm256_set1_pd(ROUNDING_SHIFT);
  // Columns 0 .. L-1 make the quotient digits, one after the other. Each column's rows of the
  // digits from four columns back and more are summed as vectors, off the chain; the four
  // newest digits, held in registers, are added one by one, the newest last; then the carry:
  // with y = carry + 1.5 x 2^52 the column plus the carry is (column - 1.5 x 2^52) + y, and
  // one FMA rounds it over B into the next y. Every column is below 2^51, so column - 1.5 x 2^52
  // and every partial sum stay below 2^53 in size and exact.
  double shiftedCarry = ROUNDING_SHIFT;
  double p0 = 0, p1 = 0, p2 = 0, p3 = 0;  // q(k-4) .. q(k-1); 0 below column 0
  const double m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7];
  int k = 0;
  for (; k < limbs; k += 4) {
    __m256d s0 = _mm256_load_pd(t + k);
    __m256d s1 = _mm256_setzero_pd(), s2 = s1, s3 = s1;
    int i = 0;
    for (; i + 3 <= k - 5; i += 4) {
      s0 = _mm256_fmadd_pd(_mm256_broadcast_sd(q + i), _mm256_loadu_pd(m + k - i), s0);
      s1 = _mm256_fmadd_pd(_mm256_broadcast_sd(q + i + 1), _mm256_loadu_pd(m + k - i - 1), s1);
      s2 = _mm256_fmadd_pd(_mm256_broadcast_sd(q + i + 2), _mm256_loadu_pd(m + k - i - 2), s2);
      s3 = _mm256_fmadd_pd(_mm256_broadcast_sd(q + i + 3), _mm256_loadu_pd(m + k - i - 3), s3);
    }
    for (; i <= k - 5; ++i) {
      s0 = _mm256_fmadd_pd(_mm256_broadcast_sd(q + i), _mm256_loadu_pd(m + k - i), s0);
    }
    alignas(32) double column[4];
    _mm256_store_pd(
        column, _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(s0, s1), _mm256_add_pd(s2, s3)), shift));
    double c0 = std::fma(p2, m2, std::fma(p1, m3, std::fma(p0, m4, column[0])));
    double c1 = std::fma(p3, m2, std::fma(p2, m3, std::fma(p1, m4, std::fma(p0, m5, column[1]))));
    double c2 = std::fma(p3, m3, std::fma(p2, m4, std::fma(p1, m5, std::fma(p0, m6, column[2]))));
    double c3 = std::fma(p3, m4, std::fma(p2, m5, std::fma(p1, m6, std::fma(p0, m7, column[3]))));
    // The column plus the carry, its quotient digit, the next carry.
    const auto digit = [&](double shifted, double& digitOut) {
      PRIMI_ASSERT(std::fabs(shifted + ROUNDING_SHIFT) < TWO_POW_51);
      const double v = shifted + shiftedCarry;
      shiftedCarry = std::fma(v, reciprocal, ROUNDING_SHIFT);
      digitOut = std::fma(-(shiftedCarry - ROUNDING_SHIFT), base, v);
    };
    digit(c0, p0);
    if (k + 1 < limbs) {
      digit(c1, p1);
    } else {
      raw[PAD + k + 1 - limbs] = c1 + ROUNDING_SHIFT;
    }
    // Within the block q(k) reaches columns k + 2 and k + 3, and q(k+1) column k + 3.
    c2 = std::fma(p0, m2, c2);
    if (k + 2 < limbs) {
      digit(c2, p2);
    } else {
      raw[PAD + k + 2 - limbs] = c2 + ROUNDING_SHIFT;
    }
    c3 = std::fma(p0, m3, c3);
    if (k + 1 < limbs) c3 = std::fma(p1, m2, c3);
    if (k + 3 < limbs) {
      digit(c3, p3);
    } else {
      raw[PAD + k + 3 - limbs] = c3 + ROUNDING_SHIFT;
    }
    q[k] = p0;
    q[k + 1] = p1;
    q[k + 2] = p2;
    q[k + 3] = p3;
  }
  // The pairs of blocks below read columns up to 2L + 6, all zero.
  _mm256_storeu_pd(t + 2 * limbs - 1, zero);
  _mm256_storeu_pd(t + 2 * limbs + 3, zero);
  // Columns L .. 2L-1: every digit's row, as vectors, two blocks at once (a row below the
  // upper block's range reads the zeros above M's limbs).
  for (; k < 2 * limbs; k += 8) {
    const int low = k - limbs + 1;
    __m256d x0 = _mm256_load_pd(t + k);
    __m256d y0 = _mm256_load_pd(t + k + 4);
    __m256d x1 = _mm256_setzero_pd(), y1 = x1;
    int i = low;
    for (; i + 1 <= limbs - 1; i += 2) {
      const __m256d q0 = _mm256_broadcast_sd(q + i);
      const __m256d q1 = _mm256_broadcast_sd(q + i + 1);
      x0 = _mm256_fmadd_pd(q0, _mm256_loadu_pd(m + k - i), x0);
      y0 = _mm256_fmadd_pd(q0, _mm256_loadu_pd(m + k + 4 - i), y0);
      x1 = _mm256_fmadd_pd(q1, _mm256_loadu_pd(m + k - i - 1), x1);
      y1 = _mm256_fmadd_pd(q1, _mm256_loadu_pd(m + k + 3 - i), y1);
    }
    if (i <= limbs - 1) {
      const __m256d q0 = _mm256_broadcast_sd(q + i);
      x0 = _mm256_fmadd_pd(q0, _mm256_loadu_pd(m + k - i), x0);
      y0 = _mm256_fmadd_pd(q0, _mm256_loadu_pd(m + k + 4 - i), y0);
    }
    _mm256_storeu_pd(raw + PAD + k - limbs, _mm256_add_pd(x0, x1));
    _mm256_storeu_pd(raw + PAD + k + 4 - limbs, _mm256_add_pd(y0, y1));
  }
  raw[PAD] += shiftedCarry - ROUNDING_SHIFT;

  // The carries of columns L .. 2L-1 in two rounds, as in montgomery.cpp; the second writes
  // the result's limbs straight into out (which may be an operand: both are read by now), and
  // leaves slot L at 0.
  const CarryRound round{_mm256_set1_pd(reciprocal), _mm256_set1_pd(base), shift, limbs};
  round.apply(raw, next + PAD);
  round.apply(next, out);
  PRIMI_ASSERT(out[limbs] == 0);
  // The slots just above the limbs are read as zeros by the next product.
  _mm256_storeu_pd(out + limbs, zero);
}

}  // namespace

[[PRIMI_AVX2_FMA]] void multiplyAvx2(const MontgomeryModulus& mod, const double* a, const double* b,
                                     double* out) {
  alignas(32) double bCopy[COPY_SLOTS];
  alignas(32) double t[COLUMN_SLOTS];
  paddedCopy(b, mod.limbs, 1, bCopy);
  productColumns(a, bCopy, mod.limbs, t);
  reduceColumns(mod, t, out);
}

[[PRIMI_AVX2_FMA]] void squareAvx2(const MontgomeryModulus& mod, const double* a, double* out) {
  alignas(32) double twiceCopy[COPY_SLOTS];
  alignas(32) double t[COLUMN_SLOTS];
  paddedCopy(a, mod.limbs, 2, twiceCopy);
  squareColumns(a, twiceCopy, mod.limbs, t);
  reduceColumns(mod, t, out);
}

}  // namespace primi

#endif
