// Powers of LANE_COUNT numbers at once over the lane Montgomery products.
#include "primetest/lane_power.hpp"

#include <cstddef>

#include "checks.hpp"
#include "primetest/window_power.hpp"

namespace primi {

void laneWindowPower(const LaneModulus& lanes, const LaneLimbs& x, ExponentView e,
                     LaneLimbs& result) {
  PRIMI_ASSERT(&result != &x);
  PRIMI_ASSERT(e.topBit >= 0 && e.bits[e.topBit] == 1);
  const int width = slidingWindowWidth(e.topBit + 1);
  // oddPowers[k] = x^(2k + 1) in every lane.
  std::array<LaneLimbs, std::size_t{1} << (MAX_WINDOW - 1)> oddPowers;
  const int tableSize = 1 << (width - 1);
  oddPowers[0] = x;
  if (tableSize > 1) {
    LaneLimbs xSquared;
    laneSquare(lanes, x, xSquared);
    for (int k = 1; k < tableSize; ++k) {
      laneMultiply(lanes, oddPowers[static_cast<std::size_t>(k - 1)], xSquared,
                   oddPowers[static_cast<std::size_t>(k)]);
    }
  }
  bool started = false;
  int i = e.topBit;
  while (i >= 0) {
    if (e.bits[i] == 0) {
      laneSquare(lanes, result, result);
      --i;
      continue;
    }
    // The window i..low: at most `width` bits, ending in a 1.
    int low = i - width + 1 < 0 ? 0 : i - width + 1;
    while (e.bits[low] == 0) ++low;
    int value = 0;
    for (int j = i; j >= low; --j) value = 2 * value + (e.bits[j] != 0 ? 1 : 0);
    const LaneLimbs& power = oddPowers[static_cast<std::size_t>(value >> 1)];
    if (!started) {
      result = power;
      started = true;
    } else {
      for (int j = i; j >= low; --j) laneSquare(lanes, result, result);
      laneMultiply(lanes, result, power, result);
    }
    i = low - 1;
  }
}

namespace {

// The window of LANE_WINDOW bits of e whose lowest bit is `low`, 0 above the top bit.
int windowAt(ExponentView e, int low) {
  int value = 0;
  for (int j = low + LANE_WINDOW - 1; j >= low; --j) {
    value = 2 * value + (j <= e.topBit && e.bits[j] != 0 ? 1 : 0);
  }
  return value;
}

}  // namespace

void laneFixedWindowPower(const LaneModulus& lanes, const LaneLimbs& x,
                          const std::array<ExponentView, LANE_COUNT>& e, LaneLimbs& result) {
  PRIMI_ASSERT(&result != &x);
  int topBit = 0;
  for (const ExponentView& one : e) {
    PRIMI_ASSERT(one.topBit >= 0 && one.bits[one.topBit] == 1);
    topBit = one.topBit > topBit ? one.topBit : topBit;
  }
  // powers[v] = x^v in every lane, v = 0 .. 2^LANE_WINDOW - 1.
  constexpr int TABLE = 1 << LANE_WINDOW;
  std::array<LaneLimbs, TABLE> powers;
  powers[0] = lanes.unit;
  powers[1] = x;
  laneSquare(lanes, x, powers[2]);
  for (int v = 3; v < TABLE; ++v) {
    laneMultiply(lanes, powers[static_cast<std::size_t>(v - 1)], x,
                 powers[static_cast<std::size_t>(v)]);
  }
  // A window's factor: each lane's limbs from that lane's entry of the table.
  const auto gather = [&](int low, LaneLimbs& factor) {
    for (int r = 0; r < LANE_COUNT; ++r) {
      const LaneLimbs& entry = powers[static_cast<std::size_t>(windowAt(e[r], low))];
      for (int i = 0; i < lanes.limbs; ++i) factor.at(i, r) = entry.at(i, r);
    }
  };
  int low = topBit / LANE_WINDOW * LANE_WINDOW;
  gather(low, result);
  LaneLimbs factor;
  for (low -= LANE_WINDOW; low >= 0; low -= LANE_WINDOW) {
    for (int s = 0; s < LANE_WINDOW; ++s) laneSquare(lanes, result, result);
    gather(low, factor);
    laneMultiply(lanes, result, factor, result);
  }
}

}  // namespace primi
