// Powers of LANE_COUNT numbers at once against GMP's mpz_powm and the single-number window
// power: one modulus in every lane (its witnesses) and a modulus per lane with its own exponent
// (candidates of one limb count), at every limb count, with the edge bases 0, 1, N - 1, N + 1 and
// the exponents 1, 2, N - 1 and the odd part of N - 1, on every dispatch path.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "limbs/lane_montgomery.hpp"
#include "primetest/lane_power.hpp"
#include "primetest/window_power.hpp"
#include "support/lane_oracle.hpp"

namespace primi {
namespace {

using Lanes = std::array<mpz_class, LANE_COUNT>;

mpz_class randomBelow(std::mt19937_64& rng, const mpz_class& bound) {
  mpz_class v = 0;
  for (std::size_t i = 0; i < mpz_sizeinbase(bound.get_mpz_t(), 2) / 64 + 2; ++i) {
    v <<= 64;
    v += mpz_class(std::to_string(rng()));
  }
  return v % bound;
}

// An odd modulus of `digits` digits, not a multiple of 5.
mpz_class randomModulus(std::mt19937_64& rng, int digits) {
  mpz_class low;
  mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  mpz_class n = low + randomBelow(rng, 9 * low);
  if (n % 2 == 0) n += 1;
  if (n % 5 == 0) n += 2;
  return n;
}

// The bits of e > 0, lowest first, as the powers read them.
struct Bits {
  std::vector<double> bits;
  ExponentView view() const { return {bits.data(), static_cast<int>(bits.size()) - 1}; }
};

Bits bitsOf(const mpz_class& e) {
  Bits b;
  const std::size_t count = mpz_sizeinbase(e.get_mpz_t(), 2);
  for (std::size_t j = 0; j < count; ++j) b.bits.push_back(mpz_tstbit(e.get_mpz_t(), j));
  return b;
}

mpz_class oddPartOfPredecessor(const mpz_class& n) {
  mpz_class d = n - 1;
  while (d % 2 == 0) d /= 2;
  return d;
}

mpz_class powm(const mpz_class& a, const mpz_class& e, const mpz_class& n) {
  mpz_class r;
  mpz_powm(r.get_mpz_t(), a.get_mpz_t(), e.get_mpz_t(), n.get_mpz_t());
  return r;
}

// Bases for the lanes: the edges 0, 1, N - 1 and N + 1 (taken modulo N, as a witness is), and
// witnesses of up to 14 digits.
std::vector<Lanes> baseSets(std::mt19937_64& rng, const Lanes& n) {
  Lanes edges;
  Lanes witnesses;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    const std::array<mpz_class, 4> edge = {0, 1, n[r] - 1, (n[r] + 1) % n[r]};
    edges[r] = edge[r % 4];
    witnesses[r] = (2 + randomBelow(rng, mpz_class("99999999999997"))) % n[r];
  }
  return {edges, witnesses};
}

// The exponents tried with one modulus: 1, 2, N - 1, the odd part d of N - 1, a random one.
std::vector<mpz_class> exponents(std::mt19937_64& rng, const mpz_class& n) {
  return {mpz_class(1), mpz_class(2), n - 1, oddPartOfPredecessor(n), 1 + randomBelow(rng, n)};
}

void expectSameModulusPowers(std::mt19937_64& rng, const mpz_class& n) {
  Lanes moduli;
  moduli.fill(n);
  auto m = test::laneModuli(moduli);
  for (KernelPath path : runnableKernelPaths()) {
    m->lanes.path = path;
    for (const Lanes& bases : baseSets(rng, moduli)) {
      const LaneLimbs x = test::toLanes(*m, bases);
      for (const mpz_class& e : exponents(rng, n)) {
        SCOPED_TRACE("N=" + n.get_str() + " e=" + e.get_str() + " " + kernelPathName(path));
        const Bits bits = bitsOf(e);
        LaneLimbs result;
        laneWindowPower(m->lanes, x, bits.view(), result);
        const auto residues = test::laneResidues(*m, result);
        for (std::size_t r = 0; r < LANE_COUNT; ++r) {
          EXPECT_EQ(residues[r], powm(bases[r], e, n)) << "base " << bases[r];
          // The single-number power of the same base leaves the same residue.
          MontgomeryLimbs one;
          copyLaneOut(m->lanes, x, static_cast<int>(r), one);
          MontgomeryLimbs single;
          windowPower(*m->lanes.lane[r], one, bits.bits.data(), bits.view().topBit, single);
          MontgomeryLimbs lane;
          copyLaneOut(m->lanes, result, static_cast<int>(r), lane);
          DecimalLimbs singleResidue{};
          DecimalLimbs laneResidue{};
          fromMontgomery(*m->lanes.lane[r], single, singleResidue);
          fromMontgomery(*m->lanes.lane[r], lane, laneResidue);
          EXPECT_EQ(laneResidue, singleResidue) << "base " << bases[r];
        }
      }
    }
  }
}

// A modulus per lane, each lane with its own exponent, of lengths that differ from lane to lane.
void expectOwnModuliPowers(std::mt19937_64& rng, const Lanes& n) {
  auto m = test::laneModuli(n);
  for (KernelPath path : runnableKernelPaths()) {
    m->lanes.path = path;
    for (const Lanes& bases : baseSets(rng, n)) {
      const LaneLimbs x = test::toLanes(*m, bases);
      std::array<Lanes, 2> exponentSets;
      for (std::size_t r = 0; r < LANE_COUNT; ++r) {
        exponentSets[0][r] = oddPartOfPredecessor(n[r]);
        const std::array<mpz_class, 4> mixed = {1, 2, n[r] - 1, 1 + randomBelow(rng, n[r])};
        exponentSets[1][r] = mixed[r % 4];
      }
      for (const Lanes& e : exponentSets) {
        std::array<Bits, LANE_COUNT> bits;
        std::array<ExponentView, LANE_COUNT> views;
        for (std::size_t r = 0; r < LANE_COUNT; ++r) {
          bits[r] = bitsOf(e[r]);
          views[r] = bits[r].view();
        }
        LaneLimbs result;
        laneFixedWindowPower(m->lanes, x, views, result);
        const auto residues = test::laneResidues(*m, result);
        for (std::size_t r = 0; r < LANE_COUNT; ++r) {
          EXPECT_EQ(residues[r], powm(bases[r], e[r], n[r]))
              << "N=" << n[r] << " e=" << e[r] << " base " << bases[r] << " "
              << kernelPathName(path);
        }
      }
    }
  }
}

Lanes ownModuli(std::mt19937_64& rng, int digits) {
  Lanes n;
  n[0] = randomModulus(rng, digits);
  for (std::size_t r = 1; r < LANE_COUNT; ++r) {
    do {
      n[r] = randomModulus(rng, digits);
    } while (test::montgomeryLimbCount(n[r]) != test::montgomeryLimbCount(n[0]));
  }
  return n;
}

// Digit counts 13, 16, .., 250 and 251: every limb count 2..36.
std::vector<int> digitCounts() {
  std::vector<int> counts;
  for (int digits = 13; digits <= 250; digits += 3) counts.push_back(digits);
  counts.push_back(251);
  return counts;
}

TEST(LanePower, OneModulusABasePerLaneEqualsGmpAtEveryLimbCount) {
  std::mt19937_64 rng(20270106);
  for (int digits : digitCounts()) expectSameModulusPowers(rng, randomModulus(rng, digits));
}

TEST(LanePower, AModulusPerLaneWithItsOwnExponentEqualsGmpAtEveryLimbCount) {
  std::mt19937_64 rng(20270107);
  for (int digits : digitCounts()) expectOwnModuliPowers(rng, ownModuli(rng, digits));
}

// Moduli 10^k +- small and primes, where the edge bases meet real witnesses.
TEST(LanePower, EdgeModuliAndPrimes) {
  std::mt19937_64 rng(20270108);
  for (int k : {13, 14, 50, 100, 250}) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k));
    mpz_class prime;
    mpz_nextprime(prime.get_mpz_t(), power.get_mpz_t());
    for (const mpz_class& n :
         std::vector<mpz_class>{power + 1, power - 1, power + 3, power - 3, prime}) {
      expectSameModulusPowers(rng, n);
    }
    mpz_class below;
    mpz_nextprime(below.get_mpz_t(), mpz_class(power - 1000).get_mpz_t());
    const std::array<mpz_class, 4> neighbours = {prime, power + 1, power + 3, below};
    Lanes side;
    for (std::size_t r = 0; r < LANE_COUNT; ++r) side[r] = neighbours[r % 4];
    expectOwnModuliPowers(rng, side);
  }
}

}  // namespace
}  // namespace primi
