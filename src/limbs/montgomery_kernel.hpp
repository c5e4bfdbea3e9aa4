// The Montgomery product and square, written once over blocks of four lanes of doubles in the
// vector types of simd.hpp (no instruction set named here; simd.hpp spells out one broadcast for
// GCC's AVX2 build): montgomery.cpp compiles it twice, as plain x86-64 with each block a pair of
// 16-byte vectors (SSE2 registers, multiplies and adds apart) and with AVX2 + FMA with each block
// one 32-byte vector (a*b + c contracted into one FMA: the file is built with
// -ffp-contract=fast). The formulation and the
// bounds are those stated in montgomery.cpp; the order of work:
//
// - the product's columns, summed four columns to a vector and two blocks of four at once with
//   SETS partial sums each, so that enough sums are in flight (an FMA takes four cycles and two
//   start in each);
// - its low half carried into limbs, their product by N' modulo R the same way, and those
//   limbs q times N added to the columns from L - 2 up, as the same pairs of blocks;
// - each carrying in two rounds, four columns to a vector, the carries moved up a lane in
//   registers: y = v + 1.5 x 2^52 rounds v / B to the nearest integer in one multiply-add.
//
// The rows of N read it out of four shifted copies, every block of four limbs an aligned load.
//
// Every sum is of integers below 2^51 (the bound of montgomery.cpp covers every partial sum as
// well as the column), so neither the order of the additions nor the contraction changes any
// sum; a carry may round differently on the two paths only where v / B lies half way between
// two integers, which changes the limbs (and q by a multiple of R, the result by one of N) but
// never a residue.
// Operands are read from seven slots below to seven slots above their limbs, out of padded
// copies or out of the zeros that MontgomeryLimbs keeps above its limbs.
#pragma once

#include <cmath>
#include <type_traits>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limbs/montgomery.hpp"
#include "simd.hpp"

namespace primi::montgomery_kernel {

using namespace simd;

// Zeros below an operand's copy, read by the lanes whose index falls below 0, and room for
// zeros above it.
inline constexpr int PAD = 8;
inline constexpr int COPY_SLOTS = MONTGOMERY_SLOTS + 2 * PAD;
// Product columns, in blocks of eight.
inline constexpr int COLUMN_SLOTS = 2 * MONTGOMERY_SLOTS + 8;

inline int atLeast(int v, int low) {
  return v < low ? low : v;
}
inline int atMost(int v, int high) {
  return v > high ? high : v;
}

template <class V>
[[gnu::always_inline]] inline V roundToInteger(V v, V reciprocal, V shift) {
  return sub(fmadd(v, reciprocal, shift), shift);
}

// copy[PAD + j] = factor * v[j] for j < limbs, zeros in the PAD slots below and in at least
// PAD slots above. Written out in registers: as loops of slots the compiler would call memset
// and memcpy, whose start costs more than these few slots.
template <class V>
[[gnu::always_inline]] inline void paddedCopy(const double* v, int limbs, double factor,
                                              double* copy) {
  const V zero = V{};
  const V factors = splat<V>(factor);
  store(copy, zero);
  store(copy + 4, zero);
  // v is 0 above its limbs up to the next multiple of four.
  int j = 0;
  for (; j < limbs; j += 4) {
    store(copy + PAD + j, mul(factors, load<V>(v + j)));
  }
  store(copy + PAD + j, zero);
  store(copy + PAD + j + 4, zero);
}

// Where the rows read their operand y: a plain array, or the four copies of N that
// MontgomeryModulus keeps, each shifted so that every block of four limbs N(x .. x+3) is an
// aligned load from one of them (an unaligned load across two cache lines takes the load
// ports twice, and the loads are what the rows wait for).
struct ShiftedCopies {
  const double* copy[4];  // copy[r] + x holds N(x), aligned where x + r is a multiple of four
};
// The pointer p for which p + x' reads y(x') and is aligned as well as may be, for every x'
// that differs from x by a multiple of four.
[[gnu::always_inline]] inline const double* rowBase(const double* y, int) {
  return y;
}
[[gnu::always_inline]] inline const double* rowBase(const ShiftedCopies& y, int x) {
  return y.copy[-x & 3];
}

// lower += sum of x[i] y[k-i .. k-i+3] and upper += sum of x[i] y[k+4-i .. k+7-i] for
// i = low..high: two blocks of four columns at once, each row's x[i] splatted once, the rows
// going round SETS partial sums per block so that SETS additions per block are in flight.
template <class V, int SETS, class Y>
[[gnu::always_inline]] inline void rowsIntoPair(const double* x, const Y& y, int k, int low,
                                                int high, V& lower, V& upper) {
  V lo[SETS] = {};
  V up[SETS] = {};
  // Partial sum s reads y at k - i - s for i = low, low + SETS, ..: the same four-slot
  // alignment all the way.
  const double* ys[SETS];
  for (int s = 0; s < SETS; ++s) ys[s] = rowBase(y, k - low - s);
  int i = low;
  if constexpr (SETS == 4) {
    // Row i + 4 of the upper block reads what row i of the lower block read: with rows four
    // at a time each group's lower loads are the next group's upper operands, one load a row
    // instead of two.
    V carried[4];
    for (int s = 0; s < 4; ++s) carried[s] = load<V>(ys[s] + k + 4 - i - s);
    for (; i + 3 <= high; i += 4) {
      for (int s = 0; s < 4; ++s) {
        const V xs = splatAt<V>(x + i + s);
        const V yv = load<V>(ys[s] + k - i - s);
        lo[s] = fmadd(xs, yv, lo[s]);
        up[s] = fmadd(xs, carried[s], up[s]);
        carried[s] = yv;
      }
    }
  } else {
    for (; i + SETS - 1 <= high; i += SETS) {
      for (int s = 0; s < SETS; ++s) {
        const V xs = splatAt<V>(x + i + s);
        lo[s] = fmadd(xs, load<V>(ys[s] + k - i - s), lo[s]);
        up[s] = fmadd(xs, load<V>(ys[s] + k + 4 - i - s), up[s]);
      }
    }
  }
  for (; i <= high; ++i) {
    const V xi = splatAt<V>(x + i);
    const double* const yi = rowBase(y, k - i);
    lo[0] = fmadd(xi, load<V>(yi + k - i), lo[0]);
    up[0] = fmadd(xi, load<V>(yi + k + 4 - i), up[0]);
  }
  for (int s = 1; s < SETS; ++s) {
    lo[0] = add(lo[0], lo[s]);
    up[0] = add(up[0], up[s]);
  }
  lower = add(lower, lo[0]);
  upper = add(upper, up[0]);
}

// Columns k .. k+7 of a x b into t (zeros past column 2L-2): blocks k and
// k + 4 together over the rows either needs; a row outside one block's range reads zeros from
// the padded copy of b.
template <class V, int SETS>
[[gnu::always_inline]] inline void productColumns(const double* a, const double* bCopy, int limbs,
                                                  int k, double* t) {
  const double* const b = bCopy + PAD;
  V lower = {};
  V upper = {};
  rowsIntoPair<V, SETS>(a, b, k, atLeast(k - limbs + 1, 0), atMost(k + 7, limbs - 1), lower, upper);
  store(t + k, lower);
  store(t + k + 4, upper);
}

// The diagonal of block k of a square: rows h = k/2 and h + 1, which meet the block's columns
// on and above the diagonal: a_h [a_h, 2a_(h+1), 2a_(h+2), 2a_(h+3)] and
// a_(h+1) [0, 0, a_(h+1), 2a_(h+2)], both vectors the doubled copy times a constant
// ([1/2, 1, 1, 1] and [0, 0, 1/2, 1]: exact) instead of four lanes put together.
template <class V>
[[gnu::always_inline]] inline V diagonalRows(const double* a, const double* twice, int k, V acc) {
  const int h = k / 2;
  const V first = mul(load<V>(twice + h), make<V>(0.5, 1, 1, 1));
  const V second = mul(load<V>(twice + h - 1), make<V>(0, 0, 0.5, 1));
  acc = fmadd(splatAt<V>(a + h), first, acc);
  return fmadd(splatAt<V>(a + h + 1), second, acc);
}

// Columns k .. k+7 of a^2: each cross product a_i a_j (i < j) once, from the doubled copy,
// then the diagonal; a is read up to three slots above its limbs, which are 0. Rows up to k/2 - 1
// lie below the diagonal in every column of block k, and rows up to k/2 + 1 in every column of
// block k + 4.
template <class V, int SETS>
[[gnu::always_inline]] inline void squareColumns(const double* a, const double* twiceCopy,
                                                 int limbs, int k, double* t) {
  const double* const twice = twiceCopy + PAD;
  const int low = atLeast(k - limbs + 1, 0);
  const int shared = k / 2 - 1;
  V lower = {};
  V upper = {};
  rowsIntoPair<V, SETS>(a, twice, k, low, shared, lower, upper);
  // Rows k/2 and k/2 + 1 are still below the diagonal for block k + 4 (a row below the
  // block's own range reads zeros above the copy's limbs).
  for (int r = atLeast(shared + 1, low); r <= shared + 2; ++r) {
    upper = fmadd(splatAt<V>(a + r), load<V>(twice + k + 4 - r), upper);
  }
  store(t + k, diagonalRows<V>(a, twice, k, lower));
  store(t + k + 4, diagonalRows<V>(a, twice, k + 4, upper));
}

// (prev[3], cur[0], cur[1], cur[2]): each lane's value from the lane below.
template <class V>
[[gnu::always_inline]] inline V fromLaneBelow(V prev, V cur) {
  if constexpr (std::is_class_v<V>) {
    return V{__builtin_shufflevector(prev.hi, cur.lo, 1, 2),
             __builtin_shufflevector(cur.lo, cur.hi, 1, 2)};
  } else {
    return __builtin_shufflevector(prev, cur, 3, 4, 5, 6);
  }
}

// Columns carried into balanced limbs in two rounds, four columns to a vector: each round
// splits every column into a limb and a carry for the column above, the carries moved up a lane
// in registers (through memory they would be read back across two stores, which the processor
// cannot forward). Reads the columns from[i] in blocks of four from 0 to the block that holds
// top, with `low` added to the first four, and writes the limbs to out[i] for the same i;
// whatever lies above top is the caller's to read or to leave.
template <class V>
[[gnu::always_inline]] inline void carryRounds(const double* from, V low, int top,
                                               double reciprocal, double base, double* out) {
  const V reciprocals = splat<V>(reciprocal);
  const V bases = splat<V>(base);
  const V shift = splat<V>(ROUNDING_SHIFT);
  V firstCarries = V{};
  V secondCarries = V{};
  for (int i = 0; i <= top; i += 4) {
    const V v = i == 0 ? add(load<V>(from), low) : load<V>(from + i);
    PRIMI_ASSERT(
        std::fabs(lane<V, 0>(v)) < EXACT_SUM_LIMIT && std::fabs(lane<V, 1>(v)) < EXACT_SUM_LIMIT &&
        std::fabs(lane<V, 2>(v)) < EXACT_SUM_LIMIT && std::fabs(lane<V, 3>(v)) < EXACT_SUM_LIMIT);
    const V up = roundToInteger<V>(v, reciprocals, shift);
    const V once = add(fnmadd(up, bases, v), fromLaneBelow<V>(firstCarries, up));
    firstCarries = up;
    const V upAgain = roundToInteger<V>(once, reciprocals, shift);
    store(out + i, add(fnmadd(upAgain, bases, once), fromLaneBelow<V>(secondCarries, upAgain)));
    secondCarries = upAgain;
  }
}

// The reduction of the columns t, which columns(k) writes a pair of blocks k .. k+7 at a time,
// and the carries of the result, into out: q = (T mod R) N' mod R as a product of T's low
// half, in balanced limbs, by N' = -N^-1 mod R, then (T + q N) / R from the columns from L - 2
// up of T + q N, the part below being an exact multiple of R whose quotient the two columns
// below L give.
template <class V, int SETS, class Columns>
[[gnu::always_inline]] inline void reduceColumns(const MontgomeryModulus& mod, Columns columns,
                                                 double* t, double* out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  const double reciprocal = mod.reciprocal;
  ShiftedCopies shifted;
  for (int r = 0; r < 4; ++r) {
    shifted.copy[r] = mod.modulusCopies.data() + r * MODULUS_COPY_SLOTS + MODULUS_COPY_PAD + r;
  }
  const V zero = V{};
  const int columnCount = 2 * limbs - 1;
  for (int k = 0; k < columnCount; k += 8) columns(k);
  // The pairs of blocks below read columns up to 2L + 6, all zero.
  store(t + 2 * limbs - 1, zero);
  store(t + 2 * limbs + 3, zero);

  // T's low half in balanced limbs (the carry out of column L - 1 is a multiple of R).
  alignas(32) double low[COPY_SLOTS];
  carryRounds<V>(t, zero, limbs - 1, reciprocal, base, low);
  // Its product by N', modulo R: the columns below L, then their limbs.
  alignas(32) double qColumns[COLUMN_SLOTS];
  for (int k = 0; k < limbs; k += 8) {
    productColumns<V, SETS>(low, mod.inverseCopy.data() + INVERSE_PAD - PAD, limbs, k, qColumns);
  }
  alignas(32) double q[COPY_SLOTS];
  carryRounds<V>(qColumns, zero, limbs - 1, reciprocal, base, q);

  // Columns from L - 2 up of T + q N.
  const int first = (limbs - 2) & ~3;
  alignas(32) double raw[COLUMN_SLOTS];
  int k = first;
  for (; k < 2 * limbs; k += 8) {
    V lower = load<V>(t + k);
    V upper = load<V>(t + k + 4);
    rowsIntoPair<V, SETS>(q, shifted, k, atLeast(k - limbs + 1, 0), atMost(k + 7, limbs - 1), lower,
                          upper);
    store(raw + k - first, lower);
    store(raw + k + 4 - first, upper);
  }
  store(raw + k - first, zero);
  store(raw + k + 4 - first, zero);
  // The columns below L sum to C R exactly; those below L - 2 to less than 2^51 B^(L-3) in
  // size, so C is the nearest integer to X(L-1) / B + X(L-2) / B^2, within 3 x 10^-6 of it.
  PRIMI_ASSERT(std::fabs(raw[limbs - 1 - first]) < EXACT_SUM_LIMIT &&
               std::fabs(raw[limbs - 2 - first]) < EXACT_SUM_LIMIT);
  const double estimate =
      fmadd(raw[limbs - 1 - first], reciprocal, raw[limbs - 2 - first] * reciprocal * reciprocal);
  const double quotient = (estimate + ROUNDING_SHIFT) - ROUNDING_SHIFT;
  carryRounds<V>(raw + limbs - first, make<V>(quotient, 0, 0, 0), limbs, reciprocal, base, out);
  PRIMI_ASSERT(out[limbs] == 0);
  // The slots just above the limbs are read as zeros by the next product.
  store(out + limbs, zero);
}

// out = a x b / R: see montgomery.cpp. SETS partial sums per block of four columns: as many as
// keep the multiply-adds busy without running out of registers.
template <class V, int SETS>
[[gnu::always_inline]] inline void multiply(const MontgomeryModulus& mod, const double* a,
                                            const double* b, double* out) {
  alignas(32) double bCopy[COPY_SLOTS];
  alignas(32) double t[COLUMN_SLOTS];
  paddedCopy<V>(b, mod.limbs, 1, bCopy);
  const int limbs = mod.limbs;
  const auto columns = [&](int k) __attribute__((always_inline)) {
    productColumns<V, SETS>(a, bCopy, limbs, k, t);
  };
  reduceColumns<V, SETS>(mod, columns, t, out);
}

// out = a^2 / R, each cross product once, doubled.
template <class V, int SETS>
[[gnu::always_inline]] inline void square(const MontgomeryModulus& mod, const double* a,
                                          double* out) {
  alignas(32) double twiceCopy[COPY_SLOTS];
  alignas(32) double t[COLUMN_SLOTS];
  paddedCopy<V>(a, mod.limbs, 2, twiceCopy);
  const int limbs = mod.limbs;
  const auto columns = [&](int k) __attribute__((always_inline)) {
    squareColumns<V, SETS>(a, twiceCopy, limbs, k, t);
  };
  reduceColumns<V, SETS>(mod, columns, t, out);
}

}  // namespace primi::montgomery_kernel
