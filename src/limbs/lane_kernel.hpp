// The lane Montgomery product and square, written once over vectors V of simd.hpp that hold limb
// i of two, four or eight lanes: lane_montgomery.cpp builds it with V8 for AVX-512, with V4 for
// AVX2 + FMA (two passes over the eight lanes) and with V2 for the portable path (four passes).
//
// The formulation and the bounds are those of montgomery.cpp, lane by lane: T = a b in 2L - 1
// column sums; T mod R carried into balanced limbs; q = (T mod R) N' mod R from the low L columns
// of their product, carried; the columns from L - 2 up of T + q N; their quotient C by R from
// columns L - 1 and L - 2; the result (X(L) + C, X(L+1), .., X(2L-2)) carried into L limbs. Every
// lane is a number of its own, so no operation moves data between lanes: no shuffle, no
// broadcast, no carry across a vector.
//
// Order of work: a block of C columns at a time, its C sums in registers, the rows streaming
// through them (one load of x(i), C multiply-adds with y from memory), so that each sum waits on
// one multiply-add at a time. A row meets in a block only the columns whose y limb exists; the
// rows at either edge of a block meet fewer of them, and take the shape that fits their place
// (known when the code is compiled), so that no product of a zero limb is formed.
//
// Every column and every partial sum is an exact integer below 2^51 in size (the bound of
// montgomery.cpp for L <= 36 covers every order of the additions), so the contraction into
// FMAs changes nothing; checked builds assert it for every column that is carried.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limbs/lane_montgomery.hpp"
#include "simd.hpp"

namespace primi::lane_kernel {

using namespace simd;

// Slots from one limb of a lane number to the next.
inline constexpr int STRIDE = LANE_COUNT;
// Column sums of a product: 2L - 1 columns and the blocks that run past them.
inline constexpr int COLUMN_SLOTS = 2 * LANE_LIMB_SLOTS + 16;
// An operand copied with LANE_PAD zero limbs on either side.
inline constexpr int COPY_LIMBS = LANE_LIMB_SLOTS + 2 * LANE_PAD;

// f(LO), .., f(HI - 1), each index a constant of the compiled code.
template <int LO, int HI, class F>
[[gnu::always_inline]] inline void forRange(F&& f) {
  if constexpr (LO < HI) {
    f(std::integral_constant<int, LO>{});
    forRange<LO + 1, HI>(f);
  }
}

// True when every lane of v is below limit in size.
template <class V>
inline bool lanesBelow(V v, double limit) {
  for (int r = 0; r < LANES<V>; ++r) {
    if (!(std::fabs(v[r]) < limit)) return false;
  }
  return true;
}

// acc[c] += x(i) y(j0 + c) for c = FIRST .. LAST: one row of a block of columns.
template <class V, int FIRST, int LAST>
[[gnu::always_inline]] inline void row(const double* x, const double* y, int i, int j0, V* acc) {
  const V xi = load<V>(x + i * STRIDE);
  const double* const yj = y + j0 * STRIDE;
  forRange<FIRST, LAST + 1>([&](auto c) __attribute__((always_inline)) {
    constexpr int C = decltype(c)::value;
    acc[C] = fmadd(xi, load<V>(yj + C * STRIDE), acc[C]);
  });
}

// acc[c] += column k0 + c of x y for c < C: the products x(i) y(j), i + j = k0 + c, i and j in
// 0 .. L-1. y is read down to C - 2 limbs below its limb 0 (zeros there), when L < C.
template <class V, int C>
[[gnu::always_inline]] inline void productBlock(const double* x, const double* y, int limbs, int k0,
                                                V* acc) {
  // From row firstFull on no column of the block needs a limb of y above L - 1.
  const int firstFull = k0 + C - limbs;
  const int lastRow = std::min(limbs - 1, k0 + C - 1);
  // Rows below it, i = k0 - L + 1 + r: column r meets y(L - 1), the columns above it nothing.
  forRange<0, C - 1>([&](auto r) __attribute__((always_inline)) {
    constexpr int R = decltype(r)::value;
    const int i = k0 - limbs + 1 + R;
    if (i >= 0 && i <= lastRow) row<V, 0, R>(x, y, i, k0 - i, acc);
  });
  const int fullEnd = std::min(k0, lastRow);
  for (int i = std::max(firstFull, 0); i <= fullEnd; ++i) row<V, 0, C - 1>(x, y, i, k0 - i, acc);
  // Rows above k0, i = k0 + r: column r meets y(0), the columns below it nothing.
  forRange<1, C>([&](auto r) __attribute__((always_inline)) {
    constexpr int R = decltype(r)::value;
    const int i = k0 + R;
    if (i >= firstFull && i <= lastRow) row<V, R, C - 1>(x, y, i, k0 - i, acc);
  });
}

// acc[c] += column k0 + c of x^2 for c < C (k0 a multiple of C, C even): the cross products
// x(i) x(j), i < j, from y = 2x, and x(i)^2 in column 2i. y is read up to C - 1 limbs above
// its limb L - 1 (zeros there).
template <class V, int C>
[[gnu::always_inline]] inline void squareBlock(const double* x, const double* y, int limbs, int k0,
                                               V* acc) {
  // Rows below half meet y above the diagonal in every column of the block.
  const int half = k0 / 2;
  const int firstFull = k0 + C - limbs;
  forRange<0, C - 1>([&](auto r) __attribute__((always_inline)) {
    constexpr int R = decltype(r)::value;
    const int i = k0 - limbs + 1 + R;
    if (i >= 0 && i < half) row<V, 0, R>(x, y, i, k0 - i, acc);
  });
  for (int i = std::max(firstFull, 0); i < half; ++i) row<V, 0, C - 1>(x, y, i, k0 - i, acc);
  // Row half + r: its cross products in the columns above 2r, its square in column 2r.
  forRange<0, C / 2>([&](auto r) __attribute__((always_inline)) {
    constexpr int R = decltype(r)::value;
    const int i = half + R;
    if (i < limbs) {
      if constexpr (2 * R + 1 < C) row<V, 2 * R + 1, C - 1>(x, y, i, k0 - i, acc);
      const V xi = load<V>(x + i * STRIDE);
      acc[2 * R] = fmadd(xi, xi, acc[2 * R]);
    }
  });
}

template <class V, int C>
[[gnu::always_inline]] inline void storeBlock(double* t, int k0, const V* acc) {
  for (int c = 0; c < C; ++c) store(t + (k0 + c) * STRIDE, acc[c]);
}

// Columns from(0 .. count-1) carried into limbs out(0 .. limbs-1) in two rounds: each splits
// every column v into c = round(v / B) and v - c B, and adds the c of the column below. The
// carries out of the last limb are dropped: callers want the value modulo B^limbs, or know them
// to be 0.
template <class V>
[[gnu::always_inline]] inline void carryRounds(const double* from, int count, int limbs,
                                               double* out) {
  const V bases = splat<V>(MONTGOMERY_BASE);
  const V reciprocals = splat<V>(1 / MONTGOMERY_BASE);
  const V shift = splat<V>(ROUNDING_SHIFT);
  V first = splat<V>(0);
  V second = splat<V>(0);
  for (int k = 0; k < limbs; ++k) {
    const V v = k < count ? load<V>(from + k * STRIDE) : splat<V>(0);
    PRIMI_ASSERT(lanesBelow(v, EXACT_SUM_LIMIT));
    const V up = sub(fmadd(v, reciprocals, shift), shift);
    const V once = add(fnmadd(up, bases, v), first);
    first = up;
    const V upAgain = sub(fmadd(once, reciprocals, shift), shift);
    store(out + k * STRIDE, add(fnmadd(upAgain, bases, once), second));
    second = upAgain;
  }
}

// copy(i) = factor x v(i) for i < L, LANE_PAD zero limbs below and above.
template <class V>
[[gnu::always_inline]] inline void paddedCopy(const double* v, int limbs, double factor,
                                              double* copy) {
  const V zero = splat<V>(0);
  const V factors = splat<V>(factor);
  for (int i = 0; i < LANE_PAD; ++i) store(copy + i * STRIDE, zero);
  for (int i = 0; i < limbs; ++i) {
    store(copy + (LANE_PAD + i) * STRIDE, mul(factors, load<V>(v + i * STRIDE)));
  }
  for (int i = limbs; i < limbs + LANE_PAD; ++i) store(copy + (LANE_PAD + i) * STRIDE, zero);
}

// The reduction of the columns t of a product (2L - 1 of them, zeros above) into out: see the
// head of the file. offset picks the lanes of V among the LANE_COUNT of every buffer.
template <class V, int C>
[[gnu::always_inline]] inline void reduceColumns(const LaneModulus& m, int offset, double* t,
                                                 double* out) {
  const int limbs = m.limbs;
  const double* const inverse = m.inverse.data() + LANE_PAD * STRIDE + offset;
  const double* const modulus = m.modulus.data() + LANE_PAD * STRIDE + offset;

  alignas(64) double low[LANE_LIMB_SLOTS * STRIDE];
  carryRounds<V>(t, limbs, limbs, low + offset);
  alignas(64) double qColumns[COLUMN_SLOTS * STRIDE];
  for (int k0 = 0; k0 < limbs; k0 += C) {
    V acc[C] = {};
    productBlock<V, C>(low + offset, inverse, limbs, k0, acc);
    storeBlock<V, C>(qColumns + offset, k0, acc);
  }
  alignas(64) double q[LANE_LIMB_SLOTS * STRIDE];
  carryRounds<V>(qColumns + offset, limbs, limbs, q + offset);

  // Columns L - 2 .. 2L - 2 of T + q N.
  alignas(64) double x[COLUMN_SLOTS * STRIDE];
  for (int k0 = limbs - 2; k0 <= 2 * limbs - 2; k0 += C) {
    V acc[C];
    for (int c = 0; c < C; ++c) acc[c] = load<V>(t + (k0 + c) * STRIDE);
    productBlock<V, C>(q + offset, modulus, limbs, k0, acc);
    storeBlock<V, C>(x + offset, k0, acc);
  }
  // The columns below L sum to C R exactly; those below L - 2 to less than 2^51 B^(L-3) in
  // size, so C is the nearest integer to X(L-1) / B + X(L-2) / B^2, within 3 x 10^-6 of it.
  const V above = load<V>(x + offset + (limbs - 1) * STRIDE);
  const V below = load<V>(x + offset + (limbs - 2) * STRIDE);
  PRIMI_ASSERT(lanesBelow(above, EXACT_SUM_LIMIT) && lanesBelow(below, EXACT_SUM_LIMIT));
  const V reciprocal = splat<V>(1 / MONTGOMERY_BASE);
  const V shift = splat<V>(ROUNDING_SHIFT);
  const V estimate = fmadd(above, reciprocal, mul(below, mul(reciprocal, reciprocal)));
  const V quotient = sub(add(estimate, shift), shift);
  double* const top = x + offset + limbs * STRIDE;
  store(top, add(load<V>(top), quotient));
  // One limb more than L: a result in (-N, N) leaves 0 there (limbs within B/2 + 27 below it
  // sum to less than 0.501 R, and |N| < 0.49 R).
  carryRounds<V>(top, limbs - 1, limbs + 1, out + offset);
  PRIMI_ASSERT(lanesBelow(load<V>(out + offset + limbs * STRIDE), 0.5));
  store(out + offset + limbs * STRIDE, splat<V>(0));
}

// out = a b / R in the lanes of V at offset.
template <class V, int C>
[[gnu::always_inline]] inline void multiply(const LaneModulus& m, int offset, const double* a,
                                            const double* b, double* out) {
  const int limbs = m.limbs;
  alignas(64) double bCopy[COPY_LIMBS * STRIDE];
  paddedCopy<V>(b + offset, limbs, 1, bCopy + offset);
  const double* const y = bCopy + offset + LANE_PAD * STRIDE;
  alignas(64) double t[COLUMN_SLOTS * STRIDE];
  int k0 = 0;
  for (; k0 < 2 * limbs - 1; k0 += C) {
    V acc[C] = {};
    productBlock<V, C>(a + offset, y, limbs, k0, acc);
    storeBlock<V, C>(t + offset, k0, acc);
  }
  // The reduction reads up to C columns past the last block.
  const V zero = splat<V>(0);
  for (int k = k0; k < k0 + C; ++k) store(t + offset + k * STRIDE, zero);
  reduceColumns<V, C>(m, offset, t + offset, out);
}

// out = a^2 / R in the lanes of V at offset.
template <class V, int C>
[[gnu::always_inline]] inline void square(const LaneModulus& m, int offset, const double* a,
                                          double* out) {
  const int limbs = m.limbs;
  alignas(64) double twiceCopy[COPY_LIMBS * STRIDE];
  paddedCopy<V>(a + offset, limbs, 2, twiceCopy + offset);
  const double* const y = twiceCopy + offset + LANE_PAD * STRIDE;
  alignas(64) double t[COLUMN_SLOTS * STRIDE];
  int k0 = 0;
  for (; k0 < 2 * limbs - 1; k0 += C) {
    V acc[C] = {};
    squareBlock<V, C>(a + offset, y, limbs, k0, acc);
    storeBlock<V, C>(t + offset, k0, acc);
  }
  const V zero = splat<V>(0);
  for (int k = k0; k < k0 + C; ++k) store(t + offset + k * STRIDE, zero);
  reduceColumns<V, C>(m, offset, t + offset, out);
}

}  // namespace primi::lane_kernel
