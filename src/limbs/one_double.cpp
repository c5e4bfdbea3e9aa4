// Products and powers modulo N < 2^49 held in one double, lane by lane.
//
// The product of a and b, integers in (-N, N), N < 2^49:
//   h = a b rounded and l = a b - h, exact (an FMA where there is one, Dekker's split product
//   elsewhere): a b = h + l, |l| <= 2^44, both integers;
//   q = the nearest integer to h (1/N): h, the rounded 1/N and their product each carry a
//   relative error of at most 2^-53, so h (1/N) is within |a b / N| 3.0001 x 2^-53 < 2^49 x
//   3.0001 x 2^-53 < 0.1876 of a b / N, and q within 0.6876 of it (|h / N| < 2^49 < 2^51,
//   where adding 1.5 x 2^52 rounds to an integer);
//   r = (h - q N) + l = a b - q N, with |r| <= 0.6876 N: every step is exact, since h - q N is an
//   integer below 0.6876 N + 2^44 < 2^53 in size (one FMA, or h less the split product of q and
//   N: two integers that far apart differ by a representable integer) and so is its sum with l.
// So r is congruent to a b and again in (-N, N): a power stays in range from product to product
// and is brought into 0 .. N-1 once, at the end. Checked builds assert the bound on every
// product.
//
// The file is built without contraction: the split product needs every rounding of its own,
// and the FMA paths name their FMAs.
#include "limbs/one_double.hpp"

#include <cmath>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "simd.hpp"

namespace primi {

namespace {

using simd::LANES;
using simd::load;
using simd::splat;
using simd::store;

// Every lane of v within ONE_DOUBLE_SPREAD of its modulus's lane of 0 (checked builds).
template <class V>
bool withinSpread(V v, V n) {
  for (int r = 0; r < LANES<V>; ++r) {
    if (!(std::fabs(v[r]) <= ONE_DOUBLE_SPREAD * n[r])) return false;
  }
  return true;
}

// a b exactly as h + l without an FMA: Dekker's split of each factor into two halves of 26 bits,
// whose products are exact.
template <class V>
[[gnu::always_inline]] inline void splitProduct(V a, V b, V& h, V& l) {
  const V split = splat<V>(134217729.0);  // 2^27 + 1
  h = a * b;
  const V ca = split * a;
  const V aHigh = ca - (ca - a);
  const V aLow = a - aHigh;
  const V cb = split * b;
  const V bHigh = cb - (cb - b);
  const V bLow = b - bHigh;
  l = ((aHigh * bHigh - h) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// The product of the head of the file, for the portable path.
struct SplitProduct {
  template <class V>
  [[gnu::always_inline]] V operator()(V a, V b, V n, V reciprocal) const {
    const V shift = splat<V>(ROUNDING_SHIFT);
    V h;
    V l;
    splitProduct(a, b, h, l);
    const V q = (h * reciprocal + shift) - shift;
    V qn;
    V qnLow;
    splitProduct(q, n, qn, qnLow);
    const V r = ((h - qn) - qnLow) + l;
    PRIMI_ASSERT(withinSpread(r, n));
    return r;
  }
};

#if defined(PRIMI_X86_VECTORS)
// The same product with FMAs, for AVX2 and AVX-512.
struct FusedProduct {
  template <class V>
  [[gnu::always_inline]] V operator()(V a, V b, V n, V reciprocal) const {
    const V shift = splat<V>(ROUNDING_SHIFT);
    const V h = a * b;
    const V l = simd::fusedMultiplyAdd(a, b, -h);
    const V q = simd::fusedMultiplyAdd(h, reciprocal, shift) - shift;
    const V r = simd::fusedMultiplyAdd(-q, n, h) + l;
    PRIMI_ASSERT(withinSpread(r, n));
    return r;
  }
};
#endif

// The lanes in G vectors of V, worked side by side so that their chains of products overlap.
template <class V>
inline constexpr int GROUPS = LANE_COUNT / LANES<V>;

template <class V, class Product>
[[gnu::always_inline]] inline void multiplyLanes(const OneDoubleModulus& mod, const double* a,
                                                 const double* b, double* out, Product product) {
  for (int g = 0; g < GROUPS<V>; ++g) {
    const int at = g * LANES<V>;
    store(out + at, product(load<V>(a + at), load<V>(b + at), load<V>(mod.modulus.data() + at),
                            load<V>(mod.reciprocal.data() + at)));
  }
}

// v in 0 .. N-1 from v in (-N, N).
template <class V>
[[gnu::always_inline]] inline V canonical(V v, V n) {
  return v < 0 ? v + n : v;
}

// Left to right over the bits of e, one square a bit and one product a 1 bit.
template <class V, class Product>
[[gnu::always_inline]] inline void powerShared(const OneDoubleModulus& mod, const double* x,
                                               ExponentView e, double* result, Product product) {
  constexpr int G = GROUPS<V>;
  V n[G];
  V reciprocal[G];
  V base[G];
  V acc[G];
  for (int g = 0; g < G; ++g) {
    n[g] = load<V>(mod.modulus.data() + g * LANES<V>);
    reciprocal[g] = load<V>(mod.reciprocal.data() + g * LANES<V>);
    base[g] = load<V>(x + g * LANES<V>);
    acc[g] = base[g];
  }
  for (int j = e.topBit - 1; j >= 0; --j) {
    for (int g = 0; g < G; ++g) acc[g] = product(acc[g], acc[g], n[g], reciprocal[g]);
    if (e.bits[j] != 0) {
      // A branch that stays one: GCC 12 at -O3 turns it into masked AVX-512 operations whose
      // mask holds the first lane alone, and the empty statement keeps it from doing so.
      asm("");
      for (int g = 0; g < G; ++g) acc[g] = product(acc[g], base[g], n[g], reciprocal[g]);
    }
  }
  for (int g = 0; g < G; ++g) store(result + g * LANES<V>, canonical(acc[g], n[g]));
}

// Each lane its own bits: after every square a product by the base where the lane's bit is 1 and
// by 1 where it is 0 (1 + bit (x - 1), exact).
template <class V, class Product>
[[gnu::always_inline]] inline void powerPerLane(const OneDoubleModulus& mod, const double* x,
                                                const std::array<ExponentView, LANE_COUNT>& e,
                                                double* result, Product product) {
  constexpr int G = GROUPS<V>;
  int topBit = 0;
  for (const ExponentView& one : e) topBit = one.topBit > topBit ? one.topBit : topBit;
  V n[G];
  V reciprocal[G];
  V lessOne[G];
  V acc[G];
  for (int g = 0; g < G; ++g) {
    n[g] = load<V>(mod.modulus.data() + g * LANES<V>);
    reciprocal[g] = load<V>(mod.reciprocal.data() + g * LANES<V>);
    lessOne[g] = load<V>(x + g * LANES<V>) - 1;
    acc[g] = splat<V>(1);
  }
  for (int j = topBit; j >= 0; --j) {
    LaneDoubles bit;
    for (int r = 0; r < LANE_COUNT; ++r) {
      const ExponentView& one = e[static_cast<std::size_t>(r)];
      bit[static_cast<std::size_t>(r)] = j <= one.topBit ? one.bits[j] : 0;
    }
    for (int g = 0; g < G; ++g) {
      acc[g] = product(acc[g], acc[g], n[g], reciprocal[g]);
      const V factor = 1 + load<V>(bit.data() + g * LANES<V>) * lessOne[g];
      acc[g] = product(acc[g], factor, n[g], reciprocal[g]);
    }
  }
  for (int g = 0; g < G; ++g) store(result + g * LANES<V>, canonical(acc[g], n[g]));
}

void multiplyPortable(const OneDoubleModulus& mod, const double* a, const double* b, double* out) {
  multiplyLanes<simd::V2>(mod, a, b, out, SplitProduct{});
}
void powerPortable(const OneDoubleModulus& mod, const double* x, ExponentView e, double* result) {
  powerShared<simd::V2>(mod, x, e, result, SplitProduct{});
}
void powerPerLanePortable(const OneDoubleModulus& mod, const double* x,
                          const std::array<ExponentView, LANE_COUNT>& e, double* result) {
  powerPerLane<simd::V2>(mod, x, e, result, SplitProduct{});
}

#if defined(PRIMI_X86_VECTORS)
[[gnu::target("avx2,fma")]] void multiplyAvx2(const OneDoubleModulus& mod, const double* a,
                                              const double* b, double* out) {
  multiplyLanes<simd::V4>(mod, a, b, out, FusedProduct{});
}
[[gnu::target("avx2,fma")]] void powerAvx2(const OneDoubleModulus& mod, const double* x,
                                           ExponentView e, double* result) {
  powerShared<simd::V4>(mod, x, e, result, FusedProduct{});
}
[[gnu::target("avx2,fma")]] void powerPerLaneAvx2(const OneDoubleModulus& mod, const double* x,
                                                  const std::array<ExponentView, LANE_COUNT>& e,
                                                  double* result) {
  powerPerLane<simd::V4>(mod, x, e, result, FusedProduct{});
}
[[gnu::target("avx512f,avx2,fma")]] void multiplyAvx512(const OneDoubleModulus& mod,
                                                        const double* a, const double* b,
                                                        double* out) {
  multiplyLanes<simd::V8>(mod, a, b, out, FusedProduct{});
}
[[gnu::target("avx512f,avx2,fma")]] void powerAvx512(const OneDoubleModulus& mod, const double* x,
                                                     ExponentView e, double* result) {
  powerShared<simd::V8>(mod, x, e, result, FusedProduct{});
}
[[gnu::target("avx512f,avx2,fma")]] void powerPerLaneAvx512(
    const OneDoubleModulus& mod, const double* x, const std::array<ExponentView, LANE_COUNT>& e,
    double* result) {
  powerPerLane<simd::V8>(mod, x, e, result, FusedProduct{});
}
#endif

[[maybe_unused]] bool inRange(const OneDoubleModulus& mod, const LaneDoubles& x) {
  for (int r = 0; r < LANE_COUNT; ++r) {
    const auto s = static_cast<std::size_t>(r);
    if (!(x[s] >= 0 && x[s] < mod.modulus[s] && x[s] == std::nearbyint(x[s]))) return false;
  }
  return true;
}

}  // namespace

void setUpOneDouble(OneDoubleModulus& mod, const LaneDoubles& n) {
  for (int r = 0; r < LANE_COUNT; ++r) {
    const auto s = static_cast<std::size_t>(r);
    PRIMI_ASSERT(n[s] >= 3 && n[s] < ONE_DOUBLE_LIMIT && n[s] == std::nearbyint(n[s]));
    mod.modulus[s] = n[s];
    mod.reciprocal[s] = 1 / n[s];
  }
  mod.path = bestKernelPath();
}

void oneDoubleMultiply(const OneDoubleModulus& mod, const LaneDoubles& a, const LaneDoubles& b,
                       LaneDoubles& out) {
#if defined(PRIMI_X86_VECTORS)
  if (mod.path == KernelPath::Avx512) return multiplyAvx512(mod, a.data(), b.data(), out.data());
  if (mod.path == KernelPath::Avx2Fma) return multiplyAvx2(mod, a.data(), b.data(), out.data());
#endif
  multiplyPortable(mod, a.data(), b.data(), out.data());
}

void oneDoublePower(const OneDoubleModulus& mod, const LaneDoubles& x, ExponentView e,
                    LaneDoubles& result) {
  PRIMI_ASSERT(inRange(mod, x) && e.topBit >= 0 && e.bits[e.topBit] == 1);
#if defined(PRIMI_X86_VECTORS)
  if (mod.path == KernelPath::Avx512) return powerAvx512(mod, x.data(), e, result.data());
  if (mod.path == KernelPath::Avx2Fma) return powerAvx2(mod, x.data(), e, result.data());
#endif
  powerPortable(mod, x.data(), e, result.data());
}

void oneDoublePowerPerLane(const OneDoubleModulus& mod, const LaneDoubles& x,
                           const std::array<ExponentView, LANE_COUNT>& e, LaneDoubles& result) {
  PRIMI_ASSERT(inRange(mod, x));
#if defined(PRIMI_X86_VECTORS)
  if (mod.path == KernelPath::Avx512) return powerPerLaneAvx512(mod, x.data(), e, result.data());
  if (mod.path == KernelPath::Avx2Fma) return powerPerLaneAvx2(mod, x.data(), e, result.data());
#endif
  powerPerLanePortable(mod, x.data(), e, result.data());
}

}  // namespace primi
