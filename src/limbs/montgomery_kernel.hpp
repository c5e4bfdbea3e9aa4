// The Montgomery product and square, written once over blocks of four lanes of doubles in the
// vector extension that GCC and Clang share (no instruction set named): montgomery.cpp compiles
// it twice, as plain x86-64 with each block a pair of 16-byte vectors (SSE2 registers,
// multiplies and adds apart) and with AVX2 + FMA with each block one 32-byte vector (a*b + c
// contracted into one FMA: the file is built with -ffp-contract=fast). The formulation and the
// bounds are those stated in montgomery.cpp; the order of work:
//
// - the operand products of every column are summed four columns to a vector and two blocks of
//   four at once with SETS partial sums each, so that enough sums are in flight (an FMA takes
//   four cycles and two start in each), one such pair ahead of each block of the chain below;
// - the quotient digits, column by column, a block's rows of the digits before the previous
//   block's summed as vectors, the previous block's four digits held in registers and their
//   rows added to the block's vector one by one, and the carry from column to column taken as
//   one add and one multiply-add: y = carry + 1.5 x 2^52 rounds t / B to the nearest integer
//   in the multiply-add;
// - the upper columns' carries in two rounds, four columns to a vector, in registers.
//
// The rows of M read it out of four shifted copies, every block of four limbs an aligned load.
//
// Every sum is of integers below 2^51 (the bound of montgomery.cpp covers every partial sum as
// well as the column), so neither the order of the additions nor the contraction changes any
// sum; a carry may round differently on the two paths only where t / B lies half way between
// two integers, which changes the limbs but not the value, and every residue is the same.
// Operands are read from seven slots below to seven slots above their limbs, out of padded
// copies or out of the zeros that MontgomeryLimbs keeps above its limbs.
#pragma once

#include <cmath>
#include <cstring>
#include <type_traits>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limbs/montgomery.hpp"

namespace primi::montgomery_kernel {

// Four lanes of doubles: one AVX register, or two SSE2 registers (GCC splits a 32-byte vector
// poorly where AVX is missing, keeping sums on the stack, so the portable path pairs two
// 16-byte vectors itself).
using V4 = double __attribute__((vector_size(32)));
using V2 = double __attribute__((vector_size(16)));
struct V2x2 {
  V2 lo;
  V2 hi;
};

[[gnu::always_inline]] inline V2x2 operator+(V2x2 a, V2x2 b) {
  return {a.lo + b.lo, a.hi + b.hi};
}
[[gnu::always_inline]] inline V2x2 operator-(V2x2 a, V2x2 b) {
  return {a.lo - b.lo, a.hi - b.hi};
}
[[gnu::always_inline]] inline V2x2 operator*(V2x2 a, V2x2 b) {
  return {a.lo * b.lo, a.hi * b.hi};
}

template <class V>
[[gnu::always_inline]] inline V load(const double* p) {
  if constexpr (std::is_class_v<V>) {
    V2 lo, hi;
    std::memcpy(&lo, p, sizeof lo);
    std::memcpy(&hi, p + 2, sizeof hi);
    return V{lo, hi};
  } else {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
}
[[gnu::always_inline]] inline void store(double* p, V4 v) {
  std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline void store(double* p, V2x2 v) {
  std::memcpy(p, &v.lo, sizeof v.lo);
  std::memcpy(p + 2, &v.hi, sizeof v.hi);
}
template <class V>
[[gnu::always_inline]] inline V make(double a, double b, double c, double d) {
  if constexpr (sizeof(V) == sizeof(V4) && !std::is_class_v<V>) {
    return V{a, b, c, d};
  } else {
    return V{V2{a, b}, V2{c, d}};
  }
}
template <class V>
[[gnu::always_inline]] inline V splat(double x) {
  return make<V>(x, x, x, x);
}
template <class V>
[[gnu::always_inline]] inline V splatAt(const double* p) {
#if defined(__x86_64__) && !defined(PRIMI_PORTABLE_KERNELS) && !defined(__clang__)
  if constexpr (std::is_same_v<V, V4>) {
    // Only the AVX2 path has 32-byte vectors. A broadcast from memory is a load alone; left to
    // itself GCC loads four slots at once and spreads each with a lane-crossing permute, which
    // takes a slot of the pipes that do the multiply-adds. Clang checks the operand's size
    // against the instructions of the template itself, which has no AVX, and gets the plain
    // broadcast.
    V v;
    asm("vbroadcastsd %1, %0" : "=x"(v) : "m"(*p));
    return v;
  }
#endif
  return splat<V>(*p);
}
// A block of four copies of a value in a register.
template <class V>
[[gnu::always_inline]] inline V splatFrom(double x) {
#if defined(__x86_64__) && !defined(PRIMI_PORTABLE_KERNELS) && !defined(__clang__)
  if constexpr (std::is_same_v<V, V4>) {
    // One broadcast instead of the two shuffles GCC makes of it.
    V v;
    asm("vbroadcastsd %1, %0" : "=x"(v) : "x"(x));
    return v;
  }
#endif
  return splat<V>(x);
}
// Lane J of a block.
template <class V, int J>
[[gnu::always_inline]] inline double lane(V v) {
  if constexpr (std::is_class_v<V>) {
    return J < 2 ? v.lo[J & 1] : v.hi[J & 1];
  } else {
    return v[J];
  }
}
template <class V>
[[gnu::always_inline]] inline V add(V a, V b) {
  return a + b;
}
template <class V>
[[gnu::always_inline]] inline V sub(V a, V b) {
  return a - b;
}
template <class V>
[[gnu::always_inline]] inline V mul(V a, V b) {
  return a * b;
}
template <class V>
[[gnu::always_inline]] inline V fmadd(V a, V b, V c) {
  return a * b + c;
}
template <class V>
[[gnu::always_inline]] inline V fnmadd(V a, V b, V c) {
  return c - a * b;
}
[[gnu::always_inline]] inline double fmadd(double a, double b, double c) {
  return a * b + c;
}

inline constexpr double TWO_POW_51 = 2251799813685248.0;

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

// Where the rows read their operand y: a plain array, or the four copies of M that
// MontgomeryModulus keeps, each shifted so that every block of four limbs M(x .. x+3) is an
// aligned load from one of them (an unaligned load across two cache lines takes the load
// ports twice, and the loads are what the rows wait for).
struct ShiftedCopies {
  const double* copy[4];  // copy[r] + x holds M(x), aligned where x + r is a multiple of four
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

// sum += sum of x[i] y[k-i .. k-i+3] for i = low..high, in four partial sums.
template <class V, class Y>
[[gnu::always_inline]] inline void rowsInto(const double* x, const Y& y, int k, int low, int high,
                                            V& sum) {
  V part[4] = {};
  const double* ys[4];
  for (int s = 0; s < 4; ++s) ys[s] = rowBase(y, k - low - s);
  int i = low;
  for (; i + 3 <= high; i += 4) {
    for (int s = 0; s < 4; ++s)
      part[s] = fmadd(splatAt<V>(x + i + s), load<V>(ys[s] + k - i - s), part[s]);
  }
  for (; i <= high; ++i) {
    part[0] = fmadd(splatAt<V>(x + i), load<V>(rowBase(y, k - i) + k - i), part[0]);
  }
  sum = add(sum, add(add(part[0], part[1]), add(part[2], part[3])));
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

// The upper columns' carries in two rounds, as in montgomery.cpp, four columns to a vector:
// each round splits every column into a balanced limb and a carry for the column above, the
// carries moved up a lane in registers (through memory they would be read back across two
// stores, which the processor cannot forward). Reads the columns at from[i] for i = 0 .. L,
// with `low` added to the first four, writes the limbs to out[i]; from is 0 from column 2L up.
template <class V>
[[gnu::always_inline]] inline void carryRounds(const double* from, V low, int limbs,
                                               double reciprocal, double base, double* out) {
  const V reciprocals = splat<V>(reciprocal);
  const V bases = splat<V>(base);
  const V shift = splat<V>(ROUNDING_SHIFT);
  V firstCarries = V{};
  V secondCarries = V{};
  for (int i = 0; i <= limbs; i += 4) {
    PRIMI_ASSERT(std::fabs(from[i] + (i == 0 ? lane<V, 0>(low) : 0)) < TWO_POW_51);
    const V v = i == 0 ? add(load<V>(from), low) : load<V>(from + i);
    const V up = roundToInteger<V>(v, reciprocals, shift);
    const V once = add(fnmadd(up, bases, v), fromLaneBelow<V>(firstCarries, up));
    firstCarries = up;
    const V upAgain = roundToInteger<V>(once, reciprocals, shift);
    store(out + i, add(fnmadd(upAgain, bases, once), fromLaneBelow<V>(secondCarries, upAgain)));
    secondCarries = upAgain;
  }
}

// The reduction of the columns t, which columns(k) writes a pair of blocks k .. k+7 at a time,
// and the carries of the result, into out.
template <class V, int SETS, class Columns>
[[gnu::always_inline]] inline void reduceColumns(const MontgomeryModulus& mod, Columns columns,
                                                 double* t, double* out) {
  const int limbs = mod.limbs;
  const double base = mod.base;
  const double reciprocal = mod.reciprocal;
  const double* const m = mod.multiple.data();
  ShiftedCopies shifted;
  for (int r = 0; r < 4; ++r) {
    shifted.copy[r] = mod.multipleCopies.data() + r * MULTIPLE_COPY_SLOTS + MULTIPLE_COPY_PAD + r;
  }
  alignas(32) double q[MONTGOMERY_SLOTS];
  // raw[PAD + c] is column L + c of the result; the slots from column 2L up are read as zeros
  // by the carry rounds.
  alignas(32) double raw[COPY_SLOTS];
  const V zero = V{};
  const int high4 = PAD + (limbs & ~3);
  store(raw + high4, zero);
  store(raw + high4 + 4, zero);

  const V shift = splat<V>(ROUNDING_SHIFT);
  // Columns 0 .. L-1 make the quotient digits, one after the other. A block's rows of the
  // digits before the previous block's are summed as vectors, off the chain; the rows of the
  // previous block's four digits, held in registers, are added to the block's vector one at a
  // time, and each column is taken out of the vector as soon as its last row is in. Then the
  // carry: with y = carry + 1.5 x 2^52 the column plus the carry is
  // (column - 1.5 x 2^52) + y, and one FMA rounds it over B into the next y. Every column is
  // below 2^51, so column - 1.5 x 2^52 and every partial sum stay below 2^53 in size and
  // exact.
  double shiftedCarry = ROUNDING_SHIFT;
  double p0 = 0, p1 = 0, p2 = 0, p3 = 0;  // q(k-4) .. q(k-1); 0 below column 0
  static_assert(MULTIPLE_ZEROS == 3);
  PRIMI_ASSERT(m[1] == 0 && m[2] == 0 && m[3] == 0);
  // Row q(k-4+j) over columns k .. k+3 is M(4-j .. 7-j): with M(1) = M(2) = M(3) = 0 it
  // reaches lanes j .. 3 only, so lane j is complete once q(k-4+j)'s row is in.
  const V m4 = load<V>(m + 4);
  const V m3 = load<V>(m + 3);
  const V m2 = load<V>(m + 2);
  const V m1 = load<V>(m + 1);
  // The operand columns are made a pair of blocks at a time, one pair ahead of each block of
  // the chain (which uses half a pair a block), so that their multiply-adds run in the chain's
  // latency instead of all before it.
  const int columnCount = 2 * limbs - 1;
  constexpr bool PAIR_AFTER_ROWS = std::is_class_v<V>;
  columns(0);
  int nextPair = 8;
  int k = 0;
  // The column plus the carry, its quotient digit, the next carry.
  const auto digit = [&](double shifted) {
    PRIMI_ASSERT(std::fabs(shifted + ROUNDING_SHIFT) < TWO_POW_51);
    const double v = shifted + shiftedCarry;
    shiftedCarry = fmadd(v, reciprocal, ROUNDING_SHIFT);
    return fmadd(-(shiftedCarry - ROUNDING_SHIFT), base, v);
  };
  // Column k + j: its digit below L, else its value into raw for the upper columns.
  const auto column = [&](double shifted, int j, double& digitOut) {
    if (k + j < limbs) {
      digitOut = digit(shifted);
    } else {
      raw[PAD + k + j - limbs] = shifted + ROUNDING_SHIFT;
    }
  };
  for (; k < limbs; k += 4) {
    // Where the pair goes among the block's work is the order the instructions are issued in:
    // the AVX2 path is fastest with it first, the portable one after the older digits' rows
    // (250 digits 347 -> 335 us; on AVX2 191 -> 201 us).
    if (!PAIR_AFTER_ROWS && nextPair < columnCount) {
      columns(nextPair);
      nextPair += 8;
    }
    V sum = load<V>(t + k);
    rowsInto<V>(q, shifted, k, 0, k - 5, sum);
    if (PAIR_AFTER_ROWS && nextPair < columnCount) {
      columns(nextPair);
      nextPair += 8;
    }
    sum = sub(sum, shift);
    sum = fmadd(splatFrom<V>(p0), m4, sum);
    column(lane<V, 0>(sum), 0, p0);
    sum = fmadd(splatFrom<V>(p1), m3, sum);
    column(lane<V, 1>(sum), 1, p1);
    sum = fmadd(splatFrom<V>(p2), m2, sum);
    column(lane<V, 2>(sum), 2, p2);
    sum = fmadd(splatFrom<V>(p3), m1, sum);
    column(lane<V, 3>(sum), 3, p3);
    q[k] = p0;
    q[k + 1] = p1;
    q[k + 2] = p2;
    q[k + 3] = p3;
  }
  for (; nextPair < columnCount; nextPair += 8) columns(nextPair);
  // The pairs of blocks below read columns up to 2L + 6, all zero.
  store(t + 2 * limbs - 1, zero);
  store(t + 2 * limbs + 3, zero);
  // Columns L .. 2L-1: every digit's row, as vectors, two blocks at once (a row below the
  // upper block's range reads the zeros above M's limbs).
  for (; k < 2 * limbs; k += 8) {
    V lower = load<V>(t + k);
    V upper = load<V>(t + k + 4);
    rowsIntoPair<V, SETS>(q, shifted, k, k - limbs + 1, limbs - 1, lower, upper);
    store(raw + PAD + k - limbs, lower);
    store(raw + PAD + k + 4 - limbs, upper);
  }
  // The carries of columns L .. 2L-1, with the chain's last carry into column L; the limbs
  // go straight into out (which may be an operand: both are read by now), and slot L is 0.
  carryRounds<V>(raw + PAD, make<V>(shiftedCarry - ROUNDING_SHIFT, 0, 0, 0), limbs, reciprocal,
                 base, out);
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
