// Lane numbers as GMP sees them.
#include "support/lane_oracle.hpp"

#include <cstddef>

#include "support/limb_oracle.hpp"

namespace primi::test {

namespace {

// Values are written and read back in this same base, the one the moduli are set up with; a
// different base on either side would give other numbers.
constexpr double BASE = 10000000.0;

std::unique_ptr<MontgomeryModulus> setUp(const mpz_class& n) {
  DecimalLimbs limbs{};
  mpzToLimbs(limbs, n, BASE);
  auto mod = std::make_unique<MontgomeryModulus>();
  setUpMontgomery(*mod, limbs, BASE);
  return mod;
}

}  // namespace

std::unique_ptr<LaneModuli> laneModuli(const std::array<mpz_class, LANE_COUNT>& n) {
  auto m = std::make_unique<LaneModuli>();
  m->n = n;
  std::array<const MontgomeryModulus*, LANE_COUNT> mods{};
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    // A repeated modulus borrows the set-up of an earlier equal lane: for n = {a, b, a, a}, lanes
    // 2 and 3 take mods[0] and own holds two entries.
    for (std::size_t s = 0; s < r && mods[r] == nullptr; ++s) {
      if (n[s] == n[r]) mods[r] = mods[s];
    }
    if (mods[r] == nullptr) {
      m->own.push_back(setUp(n[r]));
      // The vector may move its pointers as it grows, but each modulus stays at its heap address,
      // so the raw pointers kept for the lanes hold as long as own does.
      mods[r] = m->own.back().get();
    }
  }
  setUpLaneModulus(m->lanes, mods);
  return m;
}

LaneLimbs toLanes(const LaneModuli& m, const std::array<mpz_class, LANE_COUNT>& v) {
  LaneLimbs out;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    DecimalLimbs limbs{};
    mpzToLimbs(limbs, v[r], BASE);
    MontgomeryLimbs form;
    toMontgomery(*m.lanes.lane[r], limbs, form);
    copyLaneIn(m.lanes, form, static_cast<int>(r), out);
  }
  return out;
}

std::array<mpz_class, LANE_COUNT> laneResidues(const LaneModuli& m, const LaneLimbs& vm) {
  std::array<mpz_class, LANE_COUNT> out;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    MontgomeryLimbs form;
    copyLaneOut(m.lanes, vm, static_cast<int>(r), form);
    DecimalLimbs residue{};
    fromMontgomery(*m.lanes.lane[r], form, residue);
    out[r] = limbsToMpz(residue, BASE);
  }
  return out;
}

int montgomeryLimbCount(const mpz_class& n) {
  return setUp(n)->limbs;
}

}  // namespace primi::test
