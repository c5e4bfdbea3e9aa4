// Lane Montgomery products against GMP and against the single-number kernel: at every digit
// count 13..251 (so every limb count 2..36), with one modulus in every lane and with a modulus
// per lane, all of one limb count, on the edge operands and moduli, on every dispatch path.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/lane_montgomery.hpp"
#include "support/lane_oracle.hpp"

namespace primi {
namespace {

using Lanes = std::array<mpz_class, LANE_COUNT>;

// An odd modulus of `digits` digits that is not a multiple of 5.
mpz_class randomModulus(std::mt19937_64& rng, int digits) {
  mpz_class n(test::randomOddText(rng, digits));
  if (mpz_divisible_ui_p(n.get_mpz_t(), 5)) n += 2;
  return n;
}

// A modulus per lane of `digits` digits, each with the limb count of the first.
Lanes ownModuli(std::mt19937_64& rng, int digits) {
  Lanes n;
  n[0] = randomModulus(rng, digits);
  const int limbs = test::montgomeryLimbCount(n[0]);
  for (std::size_t r = 1; r < LANE_COUNT; ++r) {
    do {
      n[r] = randomModulus(rng, digits);
    } while (test::montgomeryLimbCount(n[r]) != limbs);
  }
  return n;
}

Lanes same(const mpz_class& n) {
  Lanes lanes;
  lanes.fill(n);
  return lanes;
}

std::string describe(const Lanes& n) {
  std::string text;
  for (const mpz_class& v : n) text += v.get_str() + " ";
  return text;
}

// Operand sets: random residues, and the edges 0, 1, N - 1, N - 2 against N - 1 and random ones.
std::vector<std::array<Lanes, 2>> operandSets(std::mt19937_64& rng, const Lanes& n) {
  Lanes a;
  Lanes b;
  Lanes edgeA;
  Lanes edgeB;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    a[r] = test::randomBelow(rng, n[r]);
    b[r] = test::randomBelow(rng, n[r]);
    const std::array<mpz_class, 4> edges = {0, 1, n[r] - 1, n[r] - 2};
    edgeA[r] = edges[r % 4];
    edgeB[r] = r % 4 == 3 ? b[r] : n[r] - 1;
  }
  return {{a, b}, {edgeA, edgeB}, {edgeB, edgeA}};
}

// Products, squares, a chain of squares in place and a product into its own operand, lane by
// lane against GMP; each lane's product also against the single-number kernel's.
void expectLanesEqualGmp(std::mt19937_64& rng, const Lanes& n) {
  auto m = test::laneModuli(n);
  for (KernelPath path : runnableKernelPaths()) {
    m->lanes.path = path;
    SCOPED_TRACE(describe(n) + kernelPathName(path));
    for (const auto& [a, b] : operandSets(rng, n)) {
      const LaneLimbs am = test::toLanes(*m, a);
      const LaneLimbs bm = test::toLanes(*m, b);
      LaneLimbs product;
      laneMultiply(m->lanes, am, bm, product);
      LaneLimbs square;
      laneSquare(m->lanes, am, square);
      LaneLimbs chain = bm;
      for (int turn = 0; turn < 12; ++turn) laneSquare(m->lanes, chain, chain);
      LaneLimbs inPlace = am;
      laneMultiply(m->lanes, inPlace, bm, inPlace);
      const auto products = test::laneResidues(*m, product);
      const auto squares = test::laneResidues(*m, square);
      const auto chains = test::laneResidues(*m, chain);
      const auto inPlaces = test::laneResidues(*m, inPlace);
      for (std::size_t r = 0; r < LANE_COUNT; ++r) {
        SCOPED_TRACE("lane " + std::to_string(r) + " a " + a[r].get_str() + " b " + b[r].get_str());
        EXPECT_EQ(products[r], a[r] * b[r] % n[r]);
        EXPECT_EQ(squares[r], a[r] * a[r] % n[r]);
        mpz_class expected = b[r];
        for (int turn = 0; turn < 12; ++turn) expected = expected * expected % n[r];
        EXPECT_EQ(chains[r], expected);
        EXPECT_EQ(inPlaces[r], products[r]);
        // The single-number kernel of the same lane.
        const MontgomeryModulus& mod = *m->lanes.lane[r];
        MontgomeryLimbs one;
        MontgomeryLimbs other;
        copyLaneOut(m->lanes, am, static_cast<int>(r), one);
        copyLaneOut(m->lanes, bm, static_cast<int>(r), other);
        MontgomeryLimbs single;
        montgomeryMultiply(mod, one, other, single);
        DecimalLimbs singleResidue{};
        fromMontgomery(mod, single, singleResidue);
        MontgomeryLimbs lane;
        copyLaneOut(m->lanes, product, static_cast<int>(r), lane);
        DecimalLimbs laneResidue{};
        fromMontgomery(mod, lane, laneResidue);
        EXPECT_EQ(laneResidue, singleResidue);
      }
    }
  }
}

TEST(LaneMontgomery, OneModulusInEveryLaneAtEveryDigitCount) {
  std::mt19937_64 rng(20270103);
  for (int digits = 13; digits <= 251; ++digits)
    expectLanesEqualGmp(rng, same(randomModulus(rng, digits)));
}

TEST(LaneMontgomery, AModulusPerLaneOfOneLimbCountAtEveryDigitCount) {
  std::mt19937_64 rng(20270104);
  for (int digits = 13; digits <= 251; ++digits) expectLanesEqualGmp(rng, ownModuli(rng, digits));
}

// Every limb count from 2 to 36 comes up, the largest for 251 digits.
TEST(LaneMontgomery, TheDigitCountsCoverEveryLimbCount) {
  std::vector<bool> seen(LANE_LIMB_SLOTS, false);
  for (int digits = 13; digits <= 251; ++digits) {
    const auto length = static_cast<std::size_t>(digits);
    for (const std::string& text :
         {std::string(length, '9'), "1" + std::string(length - 2, '0') + "1"}) {
      seen[static_cast<std::size_t>(test::montgomeryLimbCount(mpz_class(text)))] = true;
    }
  }
  for (int limbs = 2; limbs <= 36; ++limbs) {
    EXPECT_TRUE(seen[static_cast<std::size_t>(limbs)]) << limbs;
  }
  EXPECT_FALSE(seen[37]);
}

// Moduli 10^k +- small, 5 x 10^(k-1) + 1 (a top limb at the 0.49 bound) and nines, mixed in
// the lanes where their limb counts agree.
TEST(LaneMontgomery, EdgeModuli) {
  std::mt19937_64 rng(20270105);
  for (int k : {12, 13, 14, 20, 48, 49, 50, 99, 100, 101, 167, 168, 249, 250}) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k));
    const std::vector<mpz_class> moduli = {power + 1,     power + 3, power - 1, power - 3,
                                           power / 2 + 1, power + 7, power - 7, power * 9 + 1};
    for (const mpz_class& n : moduli) {
      if (mpz_sizeinbase(n.get_mpz_t(), 10) < 13) continue;
      expectLanesEqualGmp(rng, same(n));
    }
    // Neighbours of one limb count side by side.
    std::vector<mpz_class> group;
    for (const mpz_class& n : moduli) {
      if (mpz_sizeinbase(n.get_mpz_t(), 10) >= 13 &&
          test::montgomeryLimbCount(n) == test::montgomeryLimbCount(power + 1)) {
        group.push_back(n);
      }
    }
    Lanes side;
    for (std::size_t r = 0; r < LANE_COUNT; ++r) side[r] = group[r % group.size()];
    expectLanesEqualGmp(rng, side);
  }
}

}  // namespace
}  // namespace primi
