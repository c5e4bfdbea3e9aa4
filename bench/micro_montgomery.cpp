// One exponentiation witness^d mod N side by side: the Montgomery products with a sliding window
// on each dispatch path, and GMP's mpz_powm, at the digit counts of the comparison. The same
// prime candidate and witness for all; each result is checked against GMP before it is timed.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <memory>
#include <string>

#include "candidate_setup.hpp"
#include "limbs/montgomery.hpp"
#include "primetest/window_power.hpp"
#include "support/limb_oracle.hpp"

namespace {

using namespace primi::bench;

// Times one modular power per digit count, computed by the Montgomery kernels on a chosen path and
// by GMP. Both kinds of benchmark get their operands from prepare, whose seed depends only on the
// digit count, so they work on equal numbers. The kernel benchmark first compares one result with
// GMP's and is skipped on a mismatch. Preparation stays outside the timed loops.
constexpr int DIGIT_COUNTS[] = {13, 50, 100, 181, 250};

struct Prepared {
  std::unique_ptr<primi::bench::BenchCandidate> search =
      std::make_unique<primi::bench::BenchCandidate>();
  mpz_class n;
  mpz_class d;
  mpz_class witness;
};

Prepared prepare(int digits) {
  Prepared p;
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  p.n = primeOfDigits(random, digits);
  setUpCandidate(*p.search, p.n.get_str());
  p.d = p.n - 1;
  // Shifting out the trailing zero bits of N - 1 leaves its odd part: for N = 13, 12 has two of
  // them and d is 3.
  mpz_fdiv_q_2exp(p.d.get_mpz_t(), p.d.get_mpz_t(), mpz_scan1(p.d.get_mpz_t(), 0));
  // Witnesses are counted from 1, so this is the first one the prime test would try.
  p.witness = static_cast<unsigned long>(p.search->test.witnesses[1]);
  return p;
}

void montgomeryPower(benchmark::State& state, int digits, primi::KernelPath path) {
  Prepared p = prepare(digits);
  const primi::CandidateLimbs& limbs = p.search->limbs;
  auto mod = std::make_unique<primi::MontgomeryModulus>();
  primi::setUpMontgomery(*mod, limbs.candidate, limbs.limbBase);
  // The path must be checked before run() is called, since executing instructions the processor
  // lacks would end the whole program.
  if (!pathRuns(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  mod->path = path;
  primi::DecimalLimbs a{};
  // The operand is reduced below N first, because a witness may be larger than a short N.
  primi::test::mpzToLimbs(a, p.witness % p.n, limbs.limbBase);
  primi::DecimalLimbs residue{};
  // These bits come from the set-up pass while p.d comes from GMP, so the comparison below also
  // covers the exponent's preparation.
  const primi::ExponentBits& bits = p.search->test.exponentBits;
  // The timed work includes the conversions into and out of Montgomery form, so it starts and ends
  // with ordinary numbers as mpz_powm does.
  const auto run = [&] {
    primi::MontgomeryLimbs am;
    primi::MontgomeryLimbs xm;
    primi::toMontgomery(*mod, a, am);
    primi::windowPower(*mod, am, bits.data(), bits.top, xm);
    primi::fromMontgomery(*mod, xm, residue);
    return residue.top;
  };
  mpz_class expected;
  mpz_powm(expected.get_mpz_t(), p.witness.get_mpz_t(), p.d.get_mpz_t(), p.n.get_mpz_t());
  run();
  if (primi::test::limbsToMpz(residue, limbs.limbBase) != expected) {
    state.SkipWithError("witness^d differs from GMP's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run());
  state.counters["limbs"] = mod->limbs;
}

void gmpPower(benchmark::State& state, int digits) {
  Prepared p = prepare(digits);
  mpz_class x;
  for (auto _ : state) {
    mpz_powm(x.get_mpz_t(), p.witness.get_mpz_t(), p.d.get_mpz_t(), p.n.get_mpz_t());
    benchmark::DoNotOptimize(x.get_mpz_t());
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int digits : DIGIT_COUNTS) {
    const std::string size = "/digits:" + std::to_string(digits);
    benchmark::RegisterBenchmark(("power_mpz_powm" + size).c_str(), gmpPower, digits)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("power_portable" + size).c_str(), montgomeryPower, digits,
                                 primi::KernelPath::Portable)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("power_avx2fma" + size).c_str(), montgomeryPower, digits,
                                 primi::KernelPath::Avx2Fma)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so whatever is left is reported as an error
  // and nothing is run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
