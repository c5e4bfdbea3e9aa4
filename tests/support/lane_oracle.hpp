// Lane numbers as GMP sees them: moduli set up for the lane products, values moved in and out of
// the lanes through the single-number conversions, for the lane tests.
#pragma once

#include <gmpxx.h>

#include <array>
#include <memory>
#include <vector>

#include "limbs/lane_montgomery.hpp"

namespace primi::test {

// Four moduli (or one four times) with their lane set-up; owns what the lanes point to.
struct LaneModuli {
  std::array<mpz_class, LANE_COUNT> n;
  std::vector<std::unique_ptr<MontgomeryModulus>> own;  // one per distinct modulus
  LaneModulus lanes;
};

// Sets up the moduli n (odd, coprime to 5, at least 13 digits, one limb count) in 7-digit limbs;
// the same value in several lanes shares one set-up.
std::unique_ptr<LaneModuli> laneModuli(const std::array<mpz_class, LANE_COUNT>& n);

// The Montgomery forms of v[r] (each in 0 .. N_r - 1) in lane r.
LaneLimbs toLanes(const LaneModuli& m, const std::array<mpz_class, LANE_COUNT>& v);

// The residue of lane r, vm / R mod N_r, for every lane, through fromMontgomery.
std::array<mpz_class, LANE_COUNT> laneResidues(const LaneModuli& m, const LaneLimbs& vm);

// The limb count L of the products for a modulus n.
int montgomeryLimbCount(const mpz_class& n);

}  // namespace primi::test
