// Microbenchmark of the small-factor sieve's start of a list: the candidate's residues modulo
// every prime of the table below the bound (the whole table from 50 digits on), by the first
// algorithm (kept as the tests' reference) and by the program's on each of its paths; and the
// sieve of one block.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "largesearch/small_factor_sieve.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/montgomery.hpp"
#include "smallprimes/small_primes.hpp"
#include "support/reference_sieve_residues.hpp"

namespace {

struct SieveStart {
  std::unique_ptr<primi::CandidateLimbs> limbs = std::make_unique<primi::CandidateLimbs>();
  std::unique_ptr<primi::SmallFactorSieve> sieve = std::make_unique<primi::SmallFactorSieve>();

  // 10^(digits - 1) + 1.
  explicit SieveStart(int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    text.front() = '1';
    text.back() = '1';
    primi::setUpCandidateLimbs(*limbs, text);
    primi::prepareSieve(*sieve, primi::smallPrimeTable(), primi::sieveBoundFor(digits),
                        limbs->candidate, limbs->limbBase);
  }
};

// Arguments: the digits (101: the whole program's 10^100), and 0 for the reference, 1 for the
// portable path, 2 for AVX2 + FMA.
void takeResidues(benchmark::State& state) {
  SieveStart start(static_cast<int>(state.range(0)));
  primi::SmallFactorSieve& sieve = *start.sieve;
  const int which = static_cast<int>(state.range(1));
  if (which == 2 && primi::bestKernelPath() == primi::KernelPath::Portable) {
    state.SkipWithError("no AVX2 + FMA here");
    return;
  }
  sieve.path = which == 2 ? primi::KernelPath::Avx2Fma : primi::KernelPath::Portable;
  for (auto _ : state) {
    if (which == 0) {
      primi::test::referenceTakeResidues(sieve, start.limbs->candidate, start.limbs->limbBase, 0,
                                         sieve.primeCount);
    } else {
      primi::takeResidues(sieve, start.limbs->candidate, start.limbs->limbBase, 0,
                          sieve.primeCount);
    }
    benchmark::DoNotOptimize(sieve.nextMultiple[0]);
  }
  state.counters["primes"] = sieve.primeCount;
}

// The first block's sieve after the residues: one pass over every prime below the bound.
void sieveFirstBlock(benchmark::State& state) {
  SieveStart start(static_cast<int>(state.range(0)));
  primi::SmallFactorSieve& sieve = *start.sieve;
  for (auto _ : state) {
    state.PauseTiming();
    primi::takeResidues(sieve, start.limbs->candidate, start.limbs->limbBase, 0, sieve.primeCount);
    state.ResumeTiming();
    primi::sieveFirstBlock(sieve);
    benchmark::DoNotOptimize(sieve.hasSmallFactor[0]);
  }
}

}  // namespace

BENCHMARK(takeResidues)
    ->ArgNames({"digits", "code"})
    ->ArgsProduct({{100, 101, 250}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(sieveFirstBlock)->Arg(101)->Arg(250)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
