// Montgomery products of eight numbers at once, one per lane: eight exponentiations side by side,
// for witnesses of one candidate or for candidates of one limb count.
#pragma once

#include <array>
#include <cstddef>

#include "limbs/kernel_path.hpp"
#include "limbs/montgomery.hpp"

namespace primi {

// Numbers side by side in a lane product: one AVX-512 vector of doubles, two AVX2 vectors, four
// SSE2 ones.
inline constexpr int LANE_COUNT = 8;
// Most limbs of a lane number: the 36 of a 251-digit candidate, one slot above them that a
// product writes and clears, and room to spare.
inline constexpr int LANE_LIMB_SLOTS = 40;

// Eight numbers in Montgomery form, limb i of lane r in slot LANE_COUNT i + r, so that one vector
// holds limb i of every lane and every operation of a product is lane by lane. Each lane is what
// a MontgomeryLimbs of its modulus would be: balanced limbs, a value in (-N, N).
struct LaneLimbs {
  alignas(64) std::array<double, LANE_LIMB_SLOTS * LANE_COUNT> slots{};

  double& at(int limb, int lane) {
    return slots[static_cast<std::size_t>(limb * LANE_COUNT + lane)];
  }
  double at(int limb, int lane) const {
    return slots[static_cast<std::size_t>(limb * LANE_COUNT + lane)];
  }
};

// Zero limbs kept below the lane copies of N and N', read by the first rows of a block of
// columns (LANE_PAD at least the kernels' block width less one).
inline constexpr int LANE_PAD = 8;

// A modulus per lane, all of one limb count L (the same one may stand in several lanes), as the
// lane products need them.
struct LaneModulus {
  int limbs = 0;  // L, the same for every lane
  KernelPath path = KernelPath::Portable;
  std::array<const MontgomeryModulus*, LANE_COUNT> lane{};  // each lane's own constants
  // N and N' = -N^-1 mod R in balanced limbs, limb i of lane r in slot
  // LANE_COUNT (LANE_PAD + i) + r, zeros below and above.
  alignas(64) std::array<double, (LANE_PAD + LANE_LIMB_SLOTS) * LANE_COUNT> modulus{};
  alignas(64) std::array<double, (LANE_PAD + LANE_LIMB_SLOTS) * LANE_COUNT> inverse{};
  LaneLimbs unit;  // R mod N in each lane: the form of 1
  LaneLimbs one;   // the plain number 1 in each lane
};

// Sets up lanes from the moduli set up by setUpMontgomery, all with the same limb count (the
// same modulus may stand in several lanes). They must outlive lanes. The path is that of the
// first modulus.
void setUpLaneModulus(LaneModulus& lanes,
                      const std::array<const MontgomeryModulus*, LANE_COUNT>& mods);

// out = a b / R in every lane, congruent modulo the lane's N and again in (-N, N) with balanced
// limbs when a and b are. out may alias a or b.
void laneMultiply(const LaneModulus& lanes, const LaneLimbs& a, const LaneLimbs& b, LaneLimbs& out);

// out = a^2 / R in every lane, each cross product formed once and doubled. out may alias a.
void laneSquare(const LaneModulus& lanes, const LaneLimbs& a, LaneLimbs& out);

// Lane r of v as a MontgomeryLimbs of that lane's modulus (zeros above its limbs), and back.
void copyLaneOut(const LaneModulus& lanes, const LaneLimbs& v, int lane, MontgomeryLimbs& out);
void copyLaneIn(const LaneModulus& lanes, const MontgomeryLimbs& v, int lane, LaneLimbs& out);

}  // namespace primi
