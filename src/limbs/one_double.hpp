// Powers modulo candidates small enough to be held whole in one double: LANE_COUNT at once, one
// per lane, with no limbs and no Montgomery form.
#pragma once

#include <array>

#include "limbs/exponent_view.hpp"
#include "limbs/kernel_path.hpp"
#include "limbs/lane_montgomery.hpp"

namespace primi {

// The moduli the one-double products take: below 2^49, every candidate of 13 and 14 digits and
// those of 15 below 5.6 x 10^14 (the bound is argued in one_double.cpp).
inline constexpr double ONE_DOUBLE_LIMIT = 562949953421312.0;
// A product of operands in (-N, N) is left in (-ONE_DOUBLE_SPREAD N, ONE_DOUBLE_SPREAD N).
inline constexpr double ONE_DOUBLE_SPREAD = 0.6876;

// A value per lane.
using LaneDoubles = std::array<double, LANE_COUNT>;

// A modulus per lane (the same one may stand in several lanes).
struct OneDoubleModulus {
  LaneDoubles modulus{};
  LaneDoubles reciprocal{};  // 1 / N, rounded
  KernelPath path = KernelPath::Portable;
};

// Sets up mod for the moduli n, each odd, at least 3 and below ONE_DOUBLE_LIMIT. The path is
// bestKernelPath(); a test may set another one.
void setUpOneDouble(OneDoubleModulus& mod, const LaneDoubles& n);

// out = a b mod N lane by lane for a, b in (-N, N): congruent, within ONE_DOUBLE_SPREAD N of 0.
void oneDoubleMultiply(const OneDoubleModulus& mod, const LaneDoubles& a, const LaneDoubles& b,
                       LaneDoubles& out);

// result = x^e mod N in every lane, one exponent e for all; x in 0 .. N-1, result in 0 .. N-1.
void oneDoublePower(const OneDoubleModulus& mod, const LaneDoubles& x, ExponentView e,
                    LaneDoubles& result);

// result(r) = x(r)^e(r) mod N(r), each lane with its own exponent.
void oneDoublePowerPerLane(const OneDoubleModulus& mod, const LaneDoubles& x,
                           const std::array<ExponentView, LANE_COUNT>& e, LaneDoubles& result);

}  // namespace primi
