// Montgomery products of eight numbers at once: the set-up of the lanes' moduli and the kernel of
// lane_kernel.hpp built for each path.
#include "limbs/lane_montgomery.hpp"

#include <cstddef>

#include "checks.hpp"
#include "limbs/lane_kernel.hpp"
#include "limbs/montgomery_bounds.hpp"

namespace primi {

namespace {

// Columns per block: eight sums in registers, one vector for x(i) and one for y, within the
// sixteen registers of SSE2 and AVX2.
constexpr int BLOCK = 8;
// A row of a block reads y as far as BLOCK - 1 limbs outside the operand, so the zero padding must
// be at least that deep. squareBlock places the square of row k0 / 2 + r in column 2r, which needs
// an even block.
static_assert(BLOCK - 1 <= LANE_PAD && BLOCK % 2 == 0);

// One pass of the kernel for each vector of lanes: the portable path's four SSE2 passes of two
// lanes, AVX2's two of four, AVX-512's one of eight.
template <class V>
[[gnu::always_inline]] inline void multiplyLanes(const LaneModulus& m, const double* a,
                                                 const double* b, double* out) {
  // With V2 the offsets are 0, 2, 4 and 6. Each pass writes only its own lanes of out, and only
  // after its column sums are formed, so out may alias an operand: later passes still find their
  // lanes unchanged.
  for (int offset = 0; offset < LANE_COUNT; offset += simd::LANES<V>) {
    lane_kernel::multiply<V, BLOCK>(m, offset, a, b, out);
  }
}

template <class V>
[[gnu::always_inline]] inline void squareLanes(const LaneModulus& m, const double* a, double* out) {
  for (int offset = 0; offset < LANE_COUNT; offset += simd::LANES<V>) {
    lane_kernel::square<V, BLOCK>(m, offset, a, out);
  }
}

void multiplyPortable(const LaneModulus& m, const double* a, const double* b, double* out) {
  multiplyLanes<simd::V2>(m, a, b, out);
}

void squarePortable(const LaneModulus& m, const double* a, double* out) {
  squareLanes<simd::V2>(m, a, out);
}

#if defined(PRIMI_X86_VECTORS)
// The kernel templates are always inlined, so their bodies are compiled here with this function's
// instruction set. It may run only on a processor that has it, which is why the callers branch on
// lanes.path.
[[gnu::target("avx2,fma")]] void multiplyAvx2(const LaneModulus& m, const double* a,
                                              const double* b, double* out) {
  multiplyLanes<simd::V4>(m, a, b, out);
}

[[gnu::target("avx2,fma")]] void squareAvx2(const LaneModulus& m, const double* a, double* out) {
  squareLanes<simd::V4>(m, a, out);
}

[[gnu::target("avx512f,avx2,fma")]] void multiplyAvx512(const LaneModulus& m, const double* a,
                                                        const double* b, double* out) {
  multiplyLanes<simd::V8>(m, a, b, out);
}

[[gnu::target("avx512f,avx2,fma")]] void squareAvx512(const LaneModulus& m, const double* a,
                                                      double* out) {
  squareLanes<simd::V8>(m, a, out);
}
#endif

// Every lane of v within its modulus's bounds (checked builds).
[[maybe_unused]] bool lanesAreOperands(const LaneModulus& lanes, const LaneLimbs& v) {
  // Bounds depend on the modulus, so each lane is copied out and checked against its own.
  for (int r = 0; r < LANE_COUNT; ++r) {
    MontgomeryLimbs one;
    copyLaneOut(lanes, v, r, one);
    if (!isMontgomeryOperand(*lanes.lane[static_cast<std::size_t>(r)], one.data())) return false;
  }
  return true;
}

}  // namespace

void setUpLaneModulus(LaneModulus& lanes,
                      const std::array<const MontgomeryModulus*, LANE_COUNT>& mods) {
  const int limbs = mods[0]->limbs;
  // The reduction starts at column L - 2, hence at least two limbs. It also writes limb L of the
  // result before clearing it, hence one slot to spare.
  PRIMI_ASSERT(limbs >= 2 && limbs < LANE_LIMB_SLOTS);
  // Set before the loop below, because copyLaneIn takes its limb count from here.
  lanes.limbs = limbs;
  lanes.path = mods[0]->path;
  lanes.lane = mods;
  // The kernels read the padding as zero limbs, and a reused object could still hold limbs of a
  // longer modulus.
  lanes.modulus.fill(0);
  lanes.inverse.fill(0);
  lanes.unit = LaneLimbs{};
  lanes.one = LaneLimbs{};
  DecimalLimbs plainOne{};
  plainOne[0] = 1;
  for (int r = 0; r < LANE_COUNT; ++r) {
    const MontgomeryModulus& mod = *mods[static_cast<std::size_t>(r)];
    PRIMI_ASSERT(mod.ready && mod.limbs == limbs);
    for (int i = 0; i < limbs; ++i) {
      // For example, limb 3 of lane 5 goes to slot (8 + 3) * 8 + 5 = 93.
      const auto slot = static_cast<std::size_t>((LANE_PAD + i) * LANE_COUNT + r);
      lanes.modulus[slot] = mod.modulus[static_cast<std::size_t>(i)];
      lanes.inverse[slot] = mod.inverseCopy[static_cast<std::size_t>(INVERSE_PAD + i)];
    }
    MontgomeryLimbs unit;
    toMontgomery(mod, plainOne, unit);
    copyLaneIn(lanes, unit, r, lanes.unit);
    // The higher limbs are already 0 from the clearing above. A lane product with this number
    // divides by R, which takes a value out of Montgomery form.
    lanes.one.at(0, r) = 1;
  }
}

void laneMultiply(const LaneModulus& lanes, const LaneLimbs& a, const LaneLimbs& b,
                  LaneLimbs& out) {
  // Operands are checked before the product, since out may overwrite them.
  PRIMI_ASSERT(lanesAreOperands(lanes, a) && lanesAreOperands(lanes, b));
#if defined(PRIMI_X86_VECTORS)
  if (lanes.path == KernelPath::Avx512) {
    multiplyAvx512(lanes, a.slots.data(), b.slots.data(), out.slots.data());
  } else if (lanes.path == KernelPath::Avx2Fma) {
    multiplyAvx2(lanes, a.slots.data(), b.slots.data(), out.slots.data());
  } else {
    multiplyPortable(lanes, a.slots.data(), b.slots.data(), out.slots.data());
  }
#else
  multiplyPortable(lanes, a.slots.data(), b.slots.data(), out.slots.data());
#endif
  PRIMI_ASSERT(lanesAreOperands(lanes, out));
}

void laneSquare(const LaneModulus& lanes, const LaneLimbs& a, LaneLimbs& out) {
  PRIMI_ASSERT(lanesAreOperands(lanes, a));
#if defined(PRIMI_X86_VECTORS)
  if (lanes.path == KernelPath::Avx512) {
    squareAvx512(lanes, a.slots.data(), out.slots.data());
  } else if (lanes.path == KernelPath::Avx2Fma) {
    squareAvx2(lanes, a.slots.data(), out.slots.data());
  } else {
    squarePortable(lanes, a.slots.data(), out.slots.data());
  }
#else
  squarePortable(lanes, a.slots.data(), out.slots.data());
#endif
  PRIMI_ASSERT(lanesAreOperands(lanes, out));
}

void copyLaneOut(const LaneModulus& lanes, const LaneLimbs& v, int lane, MontgomeryLimbs& out) {
  // Clears the slots above the limb count, which the loop does not reach.
  out.fill(0);
  for (int i = 0; i < lanes.limbs; ++i) out[static_cast<std::size_t>(i)] = v.at(i, lane);
}

void copyLaneIn(const LaneModulus& lanes, const MontgomeryLimbs& v, int lane, LaneLimbs& out) {
  // Other lanes and the limbs above the count keep what they held, so a fresh out must be zeroed
  // by the caller.
  for (int i = 0; i < lanes.limbs; ++i) out.at(i, lane) = v[static_cast<std::size_t>(i)];
}

}  // namespace primi
