// Vectors of doubles for the kernels, in the vector extension that GCC and Clang share: one
// style for every vector loop of the program, the instruction set chosen by the function's target.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// x86-64 builds carry vector code: SSE2 in every kernel's portable build, and an AVX2 + FMA build
// picked at run time. PRIMI_PORTABLE_KERNELS builds plain C++ only (the vector types then stand for
// whatever the target has).
#if defined(__x86_64__) && !defined(PRIMI_PORTABLE_KERNELS)
#define PRIMI_X86_VECTORS 1
#endif

namespace primi::simd {

// Two lanes: one SSE2 register, on every x86-64.
using V2 = double __attribute__((vector_size(16)));
// Four lanes: one AVX register.
using V4 = double __attribute__((vector_size(32)));
// Eight lanes: one AVX-512 register.
using V8 = double __attribute__((vector_size(64)));
// Masks of lane comparisons: all bits set where the comparison holds.
using M2 = std::int64_t __attribute__((vector_size(16)));
// Pairs of 32-bit integers, as loaded before a conversion to V2.
using I2 = std::int32_t __attribute__((vector_size(8)));

// Four lanes as two SSE2 registers: GCC splits a 32-byte vector poorly where AVX is missing,
// keeping sums on the stack, so the portable kernels pair two 16-byte vectors themselves.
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

// Lanes of a vector type.
template <class V>
inline constexpr int LANES = sizeof(V) / sizeof(double);

// Unaligned loads and stores: memcpy of the vector's bytes, one move instruction.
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
template <class V>
[[gnu::always_inline]] inline void store(double* p, V v) {
  if constexpr (std::is_class_v<V>) {
    std::memcpy(p, &v.lo, sizeof v.lo);
    std::memcpy(p + 2, &v.hi, sizeof v.hi);
  } else {
    std::memcpy(p, &v, sizeof v);
  }
}

// Four lanes from four values.
template <class V>
[[gnu::always_inline]] inline V make(double a, double b, double c, double d) {
  if constexpr (std::is_class_v<V>) {
    return V{V2{a, b}, V2{c, d}};
  } else {
    static_assert(LANES<V> == 4);
    return V{a, b, c, d};
  }
}

// x in every lane.
template <class V>
[[gnu::always_inline]] inline V splat(double x) {
  if constexpr (std::is_class_v<V>) {
    return V{V2{} + x, V2{} + x};
  } else {
    return V{} + x;
  }
}

// *p in every lane, a broadcast straight from memory.
template <class V>
[[gnu::always_inline]] inline V splatAt(const double* p) {
#if defined(PRIMI_X86_VECTORS) && !defined(__clang__)
  if constexpr (std::is_same_v<V, V4>) {
    // Only the AVX2 kernels have 32-byte vectors. A broadcast from memory is a load alone; left
    // to itself GCC loads four slots at once and spreads each with a lane-crossing permute, which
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

// Lane J of a vector.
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
// a b + c and c - a b: one FMA each where the file is built with contraction and the target has
// FMA, a multiply and an add elsewhere. The kernels use them only on exact integers, where both
// give the same value.
template <class V>
[[gnu::always_inline]] inline V fmadd(V a, V b, V c) {
  return a * b + c;
}
template <class V>
[[gnu::always_inline]] inline V fnmadd(V a, V b, V c) {
  return c - a * b;
}

// a b + c rounded once in every lane, whatever the file's contraction: for the kernels whose
// exactness rests on the single rounding (a b - h recovers the rounding error of the product h).
// Built into an FMA target it is one FMA instruction; elsewhere each lane calls the library.
template <class V>
[[gnu::always_inline]] inline V fusedMultiplyAdd(V a, V b, V c) {
  V r;
  for (int i = 0; i < LANES<V>; ++i) r[i] = __builtin_fma(a[i], b[i], c[i]);
  return r;
}

// Two doubles from two 32-bit integers at p, exactly.
[[gnu::always_inline]] inline V2 convertPair(const std::uint32_t* p) {
  I2 pair;
  std::memcpy(&pair, p, sizeof pair);
  return __builtin_convertvector(pair, V2);
}

// v where the mask is set, 0 elsewhere.
[[gnu::always_inline]] inline V2 masked(M2 mask, V2 v) {
  return __builtin_bit_cast(V2, mask & __builtin_bit_cast(M2, v));
}

// The sign bits of v's lanes, gathered with | over several vectors and read by anySignBit.
[[gnu::always_inline]] inline M2 signBits(V2 v) {
  return __builtin_bit_cast(M2, v);
}
[[gnu::always_inline]] inline bool anySignBit(M2 bits) {
  return (bits[0] | bits[1]) < 0;
}

// True when some lane of the mask is set.
[[gnu::always_inline]] inline bool anyLane(M2 mask) {
  return (mask[0] | mask[1]) != 0;
}

}  // namespace primi::simd
