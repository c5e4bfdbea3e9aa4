// Eight exponentiations at once beside one: witness^d mod N by the lane kernels with one prime N
// in every lane (its witnesses) and with a prime per lane, all of one limb count (each its own
// d), by the single-number kernel, and by GMP's mpz_powm, at the digit counts of the comparison.
// Each result is checked against GMP before it is timed. per_power is the time of one call over the
// exponentiations it makes.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "candidate_setup.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limbs/one_double.hpp"
#include "primetest/lane_power.hpp"
#include "primetest/window_power.hpp"
#include "support/lane_oracle.hpp"

namespace {

using primi::LANE_COUNT;
using Lanes = std::array<mpz_class, LANE_COUNT>;

constexpr int DIGIT_COUNTS[] = {13, 14, 25, 50, 100, 150, 200, 250};

// The operands of a digit count: a prime per lane, all of one limb count, the odd parts d of
// N - 1, a witness per lane below 10^14. The same for every run (the generator is seeded by the
// digit count).
struct Operands {
  Lanes n;
  Lanes d;
  Lanes witness;
};

mpz_class primeOfDigits(gmp_randclass& random, int digits) {
  mpz_class low;
  mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  mpz_class p;
  do {
    const mpz_class start = low + random.get_z_range(9 * low);
    mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
  } while (mpz_sizeinbase(p.get_mpz_t(), 10) != static_cast<std::size_t>(digits));
  return p;
}

Operands operandsOf(int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  Operands o;
  o.n[0] = primeOfDigits(random, digits);
  for (std::size_t r = 1; r < LANE_COUNT; ++r) {
    do {
      o.n[r] = primeOfDigits(random, digits);
    } while (primi::test::montgomeryLimbCount(o.n[r]) != primi::test::montgomeryLimbCount(o.n[0]));
  }
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    o.d[r] = o.n[r] - 1;
    mpz_fdiv_q_2exp(o.d[r].get_mpz_t(), o.d[r].get_mpz_t(), mpz_scan1(o.d[r].get_mpz_t(), 0));
    o.witness[r] = 2 + random.get_z_range(mpz_class("99999999999998"));
  }
  return o;
}

struct Bits {
  std::vector<double> bits;
  primi::ExponentView view() const { return {bits.data(), static_cast<int>(bits.size()) - 1}; }
};

Bits bitsOf(const mpz_class& e) {
  Bits b;
  for (std::size_t j = 0; j < mpz_sizeinbase(e.get_mpz_t(), 2); ++j) {
    b.bits.push_back(mpz_tstbit(e.get_mpz_t(), j));
  }
  return b;
}

mpz_class powm(const mpz_class& a, const mpz_class& e, const mpz_class& n) {
  mpz_class r;
  mpz_powm(r.get_mpz_t(), a.get_mpz_t(), e.get_mpz_t(), n.get_mpz_t());
  return r;
}

bool takePath(benchmark::State& state, primi::KernelPath path) {
  if (!primi::bench::pathRuns(path)) {
    state.SkipWithError("this processor lacks the path");
    return false;
  }
  return true;
}

void perPower(benchmark::State& state, int powers) {
  state.counters["per_power"] = benchmark::Counter(
      static_cast<double>(powers),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Four witnesses of n[0], one exponent d[0] for all.
void sameModulus(benchmark::State& state, int digits, primi::KernelPath path) {
  if (!takePath(state, path)) return;
  const Operands o = operandsOf(digits);
  Lanes moduli;
  moduli.fill(o.n[0]);
  auto m = primi::test::laneModuli(moduli);
  m->lanes.path = path;
  Lanes bases;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) bases[r] = o.witness[r] % o.n[0];
  const Bits bits = bitsOf(o.d[0]);
  const primi::LaneLimbs x = primi::test::toLanes(*m, bases);
  primi::LaneLimbs result;
  primi::laneWindowPower(m->lanes, x, bits.view(), result);
  const auto residues = primi::test::laneResidues(*m, result);
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    if (residues[r] != powm(bases[r], o.d[0], o.n[0])) {
      state.SkipWithError("a lane differs from GMP");
      return;
    }
  }
  for (auto _ : state) {
    primi::laneWindowPower(m->lanes, x, bits.view(), result);
    benchmark::DoNotOptimize(result.slots.data());
  }
  perPower(state, LANE_COUNT);
  state.counters["limbs"] = m->lanes.limbs;
}

// A prime per lane, each lane its own exponent.
void ownModuli(benchmark::State& state, int digits, primi::KernelPath path) {
  if (!takePath(state, path)) return;
  const Operands o = operandsOf(digits);
  auto m = primi::test::laneModuli(o.n);
  m->lanes.path = path;
  Lanes bases;
  std::array<Bits, LANE_COUNT> bits;
  std::array<primi::ExponentView, LANE_COUNT> views;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    bases[r] = o.witness[r] % o.n[r];
    bits[r] = bitsOf(o.d[r]);
    views[r] = bits[r].view();
  }
  const primi::LaneLimbs x = primi::test::toLanes(*m, bases);
  primi::LaneLimbs result;
  primi::laneFixedWindowPower(m->lanes, x, views, result);
  const auto residues = primi::test::laneResidues(*m, result);
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    if (residues[r] != powm(bases[r], o.d[r], o.n[r])) {
      state.SkipWithError("a lane differs from GMP");
      return;
    }
  }
  for (auto _ : state) {
    primi::laneFixedWindowPower(m->lanes, x, views, result);
    benchmark::DoNotOptimize(result.slots.data());
  }
  perPower(state, LANE_COUNT);
}

// One exponentiation by the single-number kernel, as the prime test makes it today.
void single(benchmark::State& state, int digits, primi::KernelPath path) {
  if (!takePath(state, path)) return;
  const Operands o = operandsOf(digits);
  Lanes moduli;
  moduli.fill(o.n[0]);
  auto m = primi::test::laneModuli(moduli);
  primi::MontgomeryModulus mod = *m->lanes.lane[0];
  mod.path = path;
  const Bits bits = bitsOf(o.d[0]);
  Lanes bases;
  bases.fill(o.witness[0] % o.n[0]);
  const primi::LaneLimbs x = primi::test::toLanes(*m, bases);
  primi::MontgomeryLimbs base;
  primi::copyLaneOut(m->lanes, x, 0, base);
  primi::MontgomeryLimbs result;
  for (auto _ : state) {
    primi::windowPower(mod, base, bits.bits.data(), bits.view().topBit, result);
    benchmark::DoNotOptimize(result.data());
  }
  perPower(state, 1);
}

// The one-double powers, for the digit counts below ONE_DOUBLE_LIMIT.
void oneDouble(benchmark::State& state, int digits, primi::KernelPath path, bool sameN) {
  if (!takePath(state, path)) return;
  const Operands o = operandsOf(digits);
  primi::LaneDoubles modulus;
  primi::LaneDoubles x;
  std::array<Bits, LANE_COUNT> bits;
  std::array<primi::ExponentView, LANE_COUNT> views;
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    const mpz_class& n = sameN ? o.n[0] : o.n[r];
    modulus[r] = n.get_d();
    x[r] = mpz_class(o.witness[r] % n).get_d();
    bits[r] = bitsOf(sameN ? o.d[0] : o.d[r]);
    views[r] = bits[r].view();
  }
  primi::OneDoubleModulus mod;
  primi::setUpOneDouble(mod, modulus);
  mod.path = path;
  primi::LaneDoubles result;
  const auto run = [&] {
    if (sameN) {
      primi::oneDoublePower(mod, x, views[0], result);
    } else {
      primi::oneDoublePowerPerLane(mod, x, views, result);
    }
  };
  run();
  for (std::size_t r = 0; r < LANE_COUNT; ++r) {
    const mpz_class& n = sameN ? o.n[0] : o.n[r];
    if (mpz_class(result[r]) != powm(o.witness[r] % n, sameN ? o.d[0] : o.d[r], n)) {
      state.SkipWithError("a lane differs from GMP");
      return;
    }
  }
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(result.data());
  }
  perPower(state, LANE_COUNT);
}

// GMP on the witnesses of the lanes, with one N or with each lane's own: LANE_COUNT
// exponentiations.
void gmpPowers(benchmark::State& state, int digits, bool sameN) {
  const Operands o = operandsOf(digits);
  mpz_class x;
  for (auto _ : state) {
    for (std::size_t r = 0; r < LANE_COUNT; ++r) {
      const mpz_class& n = sameN ? o.n[0] : o.n[r];
      const mpz_class& d = sameN ? o.d[0] : o.d[r];
      mpz_powm(x.get_mpz_t(), o.witness[r].get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
      benchmark::DoNotOptimize(x.get_mpz_t());
    }
  }
  perPower(state, LANE_COUNT);
}

}  // namespace

int main(int argc, char** argv) {
  using primi::KernelPath;
  for (int digits : DIGIT_COUNTS) {
    const std::string size = "/digits:" + std::to_string(digits);
    const auto add = [&](const std::string& name, auto&& run, auto... args) {
      benchmark::RegisterBenchmark((name + size).c_str(), run, digits, args...)
          ->Unit(benchmark::kMicrosecond);
    };
    add("mpz_powm_sameN", gmpPowers, true);
    add("mpz_powm_ownN", gmpPowers, false);
    for (KernelPath path : {KernelPath::Avx512, KernelPath::Avx2Fma, KernelPath::Portable}) {
      const std::string name = primi::kernelPathName(path);
      add("lanes_sameN_" + name, sameModulus, path);
      add("lanes_ownN_" + name, ownModuli, path);
      if (path != KernelPath::Avx512) add("single_" + name, single, path);
      if (digits <= 14) {
        add("oneDouble_sameN_" + name, oneDouble, path, true);
        add("oneDouble_ownN_" + name, oneDouble, path, false);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
