// Microbenchmarks of the probable-prime test: one exponentiation witness^d mod N, and the
// verdict on a composite (one witness trial) and on a prime (all 25 trials), at the digit counts
// of the comparison. Candidates are found with GMP and prepared by the program's set-up pass;
// each is checked once before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "candidate_setup.hpp"
#include "limits.hpp"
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
void clearAccumulator(primi::LargeSearchState& search) {
  primi::clearAccumulator(search.test.accumulator, search.limbs.candidate);
}

// One witness trial's exponentiation, as the verdict makes it.
void powerOfFirstWitness(primi::LargeSearchState& search) {
  primi::PrimeTestState& test = search.test;
  const primi::CandidateLimbs& limbs = search.limbs;
  primi::loadWitness(test.accumulator, test.powerChain, test.witnesses[1], limbs.limbWidth,
                     limbs.limbBase);
  primi::MontgomeryLimbs power;
  primi::exponentiate(test.accumulator, power, test.exponentBits, test.montgomery);
}

primi::CandidateVerdict judge(primi::LargeSearchState& search) {
  return primi::testCandidate(search.test, search.limbs);
}

void reportSize(benchmark::State& state, const primi::LargeSearchState& search) {
  state.counters["limbs"] = search.limbs.candidate.top + 1;
  state.counters["width"] = search.limbs.limbWidth;
  state.counters["squarings"] = search.test.exponentBits.top;
}

void exponentiateWitness(benchmark::State& state, int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  const mpz_class n = primeOfDigits(random, digits);
  auto search = std::make_unique<primi::LargeSearchState>();
  setUpCandidate(*search, n.get_str());

  powerOfFirstWitness(*search);
  mpz_class d = n - 1;
  mpz_fdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), mpz_scan1(d.get_mpz_t(), 0));
  mpz_class expected;
  const mpz_class witness = static_cast<unsigned long>(search->test.witnesses[1]);
  mpz_powm(expected.get_mpz_t(), witness.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
  const mpz_class x = primi::test::limbsToMpz(search->test.accumulator, search->limbs.candidate.top,
                                              search->limbs.limbBase);
  if (x % n != expected) {
    state.SkipWithError("witness^d differs from GMP's");
    return;
  }

  for (auto _ : state) {
    clearAccumulator(*search);
    powerOfFirstWitness(*search);
    benchmark::ClobberMemory();
  }
  reportSize(state, *search);
}

// Judges a composite that fails at its first witness, as nearly every composite does.
void judgeComposite(benchmark::State& state, int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  auto search = std::make_unique<primi::LargeSearchState>();
  bool found = false;
  for (int draw = 0; draw < COMPOSITE_DRAWS && !found; ++draw) {
    setUpCandidate(*search, compositeOfDigits(random, digits).get_str());
    found = judge(*search) == primi::CandidateVerdict::Composite && search->test.witnessIndex == 1;
  }
  if (!found) {
    state.SkipWithError("no composite failed at its first witness");
    return;
  }

  for (auto _ : state) {
    clearAccumulator(*search);
    benchmark::DoNotOptimize(judge(*search));
  }
  reportSize(state, *search);
}

// Judges a prime: all 25 witnesses pass.
void judgePrime(benchmark::State& state, int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  auto search = std::make_unique<primi::LargeSearchState>();
  setUpCandidate(*search, primeOfDigits(random, digits).get_str());
  if (judge(*search) != primi::CandidateVerdict::ProbablePrime ||
      search->test.witnessIndex != primi::WITNESS_COUNT) {
    state.SkipWithError("a prime was not judged a probable prime");
    return;
  }

  for (auto _ : state) {
    clearAccumulator(*search);
    benchmark::DoNotOptimize(judge(*search));
  }
  reportSize(state, *search);
}

}  // namespace

int main(int argc, char** argv) {
  for (int digits : DIGIT_COUNTS) {
    const std::string size = "/digits:" + std::to_string(digits);
    benchmark::RegisterBenchmark(("exponentiate" + size).c_str(), exponentiateWitness, digits)
        ->Unit(benchmark::kMicrosecond);
  }
  for (int digits : DIGIT_COUNTS) {
    const std::string size = "/digits:" + std::to_string(digits);
    benchmark::RegisterBenchmark(("testCandidate_composite" + size).c_str(), judgeComposite, digits)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("testCandidate_prime" + size).c_str(), judgePrime, digits)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
