// Microbenchmarks of the probable-prime test, side by side with GMP in one run, at the digit
// counts of the comparison: one exponentiation witness^d mod N on each dispatch path and by
// mpz_powm; the verdict on a composite (one witness trial) and on a prime (all 25 trials) on each
// path and by the same strong-probable-prime test on GMP (mpz_powm, then the squarings, the same
// witnesses); and the set-up pass, whole and its exponent part. Candidates are found with GMP and
// prepared by the program's set-up pass; each result is checked once before it is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "candidate_setup.hpp"
#include "limbs/montgomery.hpp"
#include "limits.hpp"
#include "primetest/exponent.hpp"
#include "primetest/exponentiate.hpp"
#include "primetest/verdict.hpp"
#include "primetest/witnesses.hpp"
#include "support/limb_oracle.hpp"

namespace {

using namespace primi::bench;

constexpr int DIGIT_COUNTS[] = {13, 50, 100, 181, 250};
// Composites drawn before giving up on one that fails its first witness.
constexpr int COMPOSITE_DRAWS = 20;

// What the verdict does between two trials, the program's own.
void clearAccumulator(primi::bench::BenchCandidate& search) {
  primi::clearAccumulator(search.test.accumulator, search.limbs.candidate);
}

// One witness trial's exponentiation, as the verdict makes it.
void powerOfFirstWitness(primi::bench::BenchCandidate& search) {
  primi::PrimeTestState& test = search.test;
  const primi::CandidateLimbs& limbs = search.limbs;
  primi::loadWitness(test.accumulator, test.powerChain, test.witnesses[1], limbs.limbWidth,
                     limbs.limbBase);
  primi::MontgomeryLimbs power;
  primi::exponentiate(test.accumulator, power, test.exponentBits, test.montgomery);
}

primi::CandidateVerdict judge(primi::bench::BenchCandidate& search) {
  return primi::testCandidate(search.test, search.limbs);
}

// Selects the path, or skips the benchmark on a processor without it.
bool takePath(benchmark::State& state, primi::bench::BenchCandidate& search,
              primi::KernelPath path) {
  if (!pathRuns(path)) {
    state.SkipWithError("this processor lacks the path");
    return false;
  }
  search.test.montgomery.path = path;
  return true;
}

void reportSize(benchmark::State& state, const primi::bench::BenchCandidate& search) {
  state.counters["limbs"] = search.limbs.candidate.top + 1;
  state.counters["width"] = search.limbs.limbWidth;
  state.counters["squarings"] = search.test.exponentBits.top;
}

mpz_class oddPartOf(const mpz_class& n) {
  mpz_class d = n - 1;
  mpz_fdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), mpz_scan1(d.get_mpz_t(), 0));
  return d;
}

// The strong-probable-prime test on GMP with the witnesses the set-up pass drew: the first
// failing witness ends it. Returns how many witnesses passed.
int gmpWitnessesPassed(const primi::bench::BenchCandidate& search, const mpz_class& n,
                       const mpz_class& d, int twoExponent) {
  const mpz_class nMinusOne = n - 1;
  mpz_class x;
  for (int i = 1; i <= primi::WITNESS_COUNT; ++i) {
    const mpz_class witness = static_cast<unsigned long>(search.test.witnesses[i]);
    mpz_powm(x.get_mpz_t(), witness.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
    bool passes = x == 1 || x == nMinusOne || x == 0;  // 0: a witness that is a multiple of N
    for (int r = 1; r <= twoExponent && !passes; ++r) {
      mpz_mul(x.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
      mpz_mod(x.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t());
      passes = x == nMinusOne;
    }
    if (!passes) return i - 1;
  }
  return primi::WITNESS_COUNT;
}

struct Prime {
  std::unique_ptr<primi::bench::BenchCandidate> search =
      std::make_unique<primi::bench::BenchCandidate>();
  mpz_class n;
  mpz_class d;
};

Prime primeCase(int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  Prime p;
  p.n = primeOfDigits(random, digits);
  setUpCandidate(*p.search, p.n.get_str());
  p.d = oddPartOf(p.n);
  return p;
}

void exponentiateWitness(benchmark::State& state, int digits, primi::KernelPath path) {
  Prime p = primeCase(digits);
  primi::bench::BenchCandidate& search = *p.search;
  if (!takePath(state, search, path)) return;
  powerOfFirstWitness(search);
  mpz_class expected;
  const mpz_class witness = static_cast<unsigned long>(search.test.witnesses[1]);
  mpz_powm(expected.get_mpz_t(), witness.get_mpz_t(), p.d.get_mpz_t(), p.n.get_mpz_t());
  const mpz_class x = primi::test::limbsToMpz(search.test.accumulator, search.limbs.candidate.top,
                                              search.limbs.limbBase);
  if (x % p.n != expected) {
    state.SkipWithError("witness^d differs from GMP's");
    return;
  }
  for (auto _ : state) {
    clearAccumulator(search);
    powerOfFirstWitness(search);
    benchmark::ClobberMemory();
  }
  reportSize(state, search);
}

void gmpPower(benchmark::State& state, int digits) {
  const Prime p = primeCase(digits);
  const mpz_class witness = static_cast<unsigned long>(p.search->test.witnesses[1]);
  mpz_class x;
  for (auto _ : state) {
    mpz_powm(x.get_mpz_t(), witness.get_mpz_t(), p.d.get_mpz_t(), p.n.get_mpz_t());
    benchmark::DoNotOptimize(x.get_mpz_t());
  }
}

// A composite that fails at its first witness, as nearly every composite does.
struct Composite {
  std::unique_ptr<primi::bench::BenchCandidate> search =
      std::make_unique<primi::bench::BenchCandidate>();
  mpz_class n;
  bool found = false;
};

Composite compositeCase(int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  Composite c;
  for (int draw = 0; draw < COMPOSITE_DRAWS && !c.found; ++draw) {
    c.n = compositeOfDigits(random, digits);
    setUpCandidate(*c.search, c.n.get_str());
    c.found =
        judge(*c.search) == primi::CandidateVerdict::composite && c.search->test.witnessIndex == 1;
  }
  return c;
}

void judgeComposite(benchmark::State& state, int digits, primi::KernelPath path) {
  Composite c = compositeCase(digits);
  if (!c.found) {
    state.SkipWithError("no composite failed at its first witness");
    return;
  }
  if (!takePath(state, *c.search, path)) return;
  if (judge(*c.search) != primi::CandidateVerdict::composite || c.search->test.witnessIndex != 1) {
    state.SkipWithError("the path judged the composite otherwise");
    return;
  }
  for (auto _ : state) {
    clearAccumulator(*c.search);
    benchmark::DoNotOptimize(judge(*c.search));
  }
  reportSize(state, *c.search);
}

void gmpComposite(benchmark::State& state, int digits) {
  const Composite c = compositeCase(digits);
  const mpz_class d = oddPartOf(c.n);
  const int s = c.search->test.twoExponent;
  if (!c.found || gmpWitnessesPassed(*c.search, c.n, d, s) != 0) {
    state.SkipWithError("no composite failed at its first witness");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gmpWitnessesPassed(*c.search, c.n, d, s));
}

void judgePrime(benchmark::State& state, int digits, primi::KernelPath path) {
  Prime p = primeCase(digits);
  primi::bench::BenchCandidate& search = *p.search;
  if (!takePath(state, search, path)) return;
  if (judge(search) != primi::CandidateVerdict::probablePrime ||
      search.test.witnessIndex != primi::WITNESS_COUNT) {
    state.SkipWithError("a prime was not judged a probable prime");
    return;
  }
  for (auto _ : state) {
    clearAccumulator(search);
    benchmark::DoNotOptimize(judge(search));
  }
  reportSize(state, search);
}

void gmpPrime(benchmark::State& state, int digits) {
  const Prime p = primeCase(digits);
  const int s = p.search->test.twoExponent;
  if (gmpWitnessesPassed(*p.search, p.n, p.d, s) != primi::WITNESS_COUNT) {
    state.SkipWithError("a prime was not judged a probable prime");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gmpWitnessesPassed(*p.search, p.n, p.d, s));
}

// The set-up pass of a candidate, whole (text to limbs, witnesses, N - 1 = 2^s d and d's bits,
// the Montgomery constants), and prepareExponent alone.
void setUpPass(benchmark::State& state, int digits) {
  Prime p = primeCase(digits);
  const std::string text = p.n.get_str();
  for (auto _ : state) {
    setUpCandidate(*p.search, text);
    benchmark::ClobberMemory();
  }
  reportSize(state, *p.search);
}

void exponentPart(benchmark::State& state, int digits) {
  Prime p = primeCase(digits);
  primi::bench::BenchCandidate& search = *p.search;
  if (mpz_class(primi::test::limbsToMpz(search.test.oddPart, search.limbs.limbBase)) != p.d) {
    state.SkipWithError("d differs from GMP's");
    return;
  }
  for (auto _ : state) {
    primi::prepareExponent(search.test, search.limbs);
    benchmark::ClobberMemory();
  }
  reportSize(state, search);
}

void registerAt(int digits) {
  const std::string size = "/digits:" + std::to_string(digits);
  const auto add = [&](const std::string& name, auto... args) {
    return benchmark::RegisterBenchmark((name + size).c_str(), args..., digits)
        ->Unit(benchmark::kMicrosecond);
  };
  using primi::KernelPath;
  benchmark::RegisterBenchmark(("exponentiate_portable" + size).c_str(), exponentiateWitness,
                               digits, KernelPath::Portable)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("exponentiate_avx2fma" + size).c_str(), exponentiateWitness, digits,
                               KernelPath::Avx2Fma)
      ->Unit(benchmark::kMicrosecond);
  add("exponentiate_mpz_powm", gmpPower);
  benchmark::RegisterBenchmark(("testCandidate_composite_portable" + size).c_str(), judgeComposite,
                               digits, KernelPath::Portable)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("testCandidate_composite_avx2fma" + size).c_str(), judgeComposite,
                               digits, KernelPath::Avx2Fma)
      ->Unit(benchmark::kMicrosecond);
  add("testCandidate_composite_gmp", gmpComposite);
  benchmark::RegisterBenchmark(("testCandidate_prime_portable" + size).c_str(), judgePrime, digits,
                               KernelPath::Portable)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("testCandidate_prime_avx2fma" + size).c_str(), judgePrime, digits,
                               KernelPath::Avx2Fma)
      ->Unit(benchmark::kMicrosecond);
  add("testCandidate_prime_gmp", gmpPrime);
  add("setUpPass", setUpPass);
  add("prepareExponent", exponentPart);
}

}  // namespace

int main(int argc, char** argv) {
  for (int digits : DIGIT_COUNTS) registerAt(digits);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
