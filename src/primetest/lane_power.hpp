// Powers in Montgomery form of LANE_COUNT numbers at once, one per lane: one exponent for every
// lane (witnesses of one candidate) or an exponent per lane (candidates of one limb count).
#pragma once

#include <array>

#include "limbs/exponent_view.hpp"
#include "limbs/lane_montgomery.hpp"

namespace primi {

// result = x^e in every lane by the sliding window of windowPower, the same e for every lane. x
// in Montgomery form of each lane's modulus; result may not alias it.
void laneWindowPower(const LaneModulus& lanes, const LaneLimbs& x, ExponentView e,
                     LaneLimbs& result);

// result = x^e(r) in lane r, each lane with its own exponent: windows of LANE_WINDOW bits at
// fixed places, the lanes with shorter exponents starting with windows of 0 (whose factor is the
// form of 1). result may not alias x.
inline constexpr int LANE_WINDOW = 4;
void laneFixedWindowPower(const LaneModulus& lanes, const LaneLimbs& x,
                          const std::array<ExponentView, LANE_COUNT>& e, LaneLimbs& result);

}  // namespace primi
