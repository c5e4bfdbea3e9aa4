// Microbenchmark of what the parallel large search's main thread does for every candidate, in
// candidate order, while the workers judge: the witness drawing, the step with its carry and
// the sieve, and the text of a candidate it hands over. At 15 workers and 100 digits a worker
// judges a candidate in about the time the main thread spends on some 15 of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "largesearch/small_factor_sieve.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/witnesses.hpp"
#include "smallprimes/small_primes.hpp"

namespace {

struct MainThread {
  std::unique_ptr<primi::CandidateLimbs> limbs = std::make_unique<primi::CandidateLimbs>();
  std::unique_ptr<primi::PrimeTestState> test = std::make_unique<primi::PrimeTestState>();
  std::unique_ptr<primi::SmallFactorSieve> sieve = std::make_unique<primi::SmallFactorSieve>();
  primi::RandomGenerator generator;
  std::string text;

  // 10^(digits - 1) + 1.
  explicit MainThread(int digits) : text(static_cast<std::size_t>(digits), '0') {
    text.front() = '1';
    text.back() = '1';
    primi::setUpCandidateLimbs(*limbs, text);
    primi::startSieve(*sieve, primi::smallPrimeTable(), primi::sieveBoundFor(digits),
                      limbs->candidate, limbs->limbBase);
  }
};

void drawOneCandidate(benchmark::State& state) {
  MainThread main(static_cast<int>(state.range(0)));
  float clock = 43200.5f;
  for (auto _ : state) {
    primi::drawWitnesses(main.test->witnesses, main.test->witnessDigits, main.generator, clock);
    clock += 0.01f;
    benchmark::DoNotOptimize(main.test->witnesses[25]);
  }
}

// The same generator step for a candidate the sieve settles: a table look-up once the reading's
// reseed bits and the start state have come before (a reading holds for 10 ms or more, some
// thousand candidates).
void skipOneCandidate(benchmark::State& state) {
  MainThread main(static_cast<int>(state.range(0)));
  primi::SkippedDraws skips;
  float clock = 43200.5f;
  std::int64_t candidates = 0;
  for (auto _ : state) {
    primi::skipWitnesses(skips, main.generator, clock);
    if (++candidates % 1000 == 0) clock += 0.01f;
    benchmark::DoNotOptimize(main.generator.randomState);
  }
}

void stepAndCarry(benchmark::State& state) {
  MainThread main(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    primi::advanceSieve(*main.sieve,
                        primi::stepCandidate(main.limbs->candidate, main.limbs->limbBase));
    primi::carryCandidateLimbs(main.limbs->candidate, main.limbs->limbBase);
    benchmark::DoNotOptimize(primi::candidateHasSmallFactor(*main.sieve));
    benchmark::DoNotOptimize(
        primi::candidateDigitCount(main.limbs->candidate, main.limbs->limbWidth));
  }
}

void writeText(benchmark::State& state) {
  MainThread main(static_cast<int>(state.range(0)));
  std::string text;
  text.reserve(256);
  for (auto _ : state) {
    primi::writeCandidateText(text, main.limbs->candidate, main.limbs->limbWidth);
    benchmark::DoNotOptimize(text.data());
  }
}

// The step and the whole rebuild, as the search with one thread does it.
void stepAndRebuild(benchmark::State& state) {
  MainThread main(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    primi::stepCandidate(main.limbs->candidate, main.limbs->limbBase);
    primi::rebuildCandidateText(main.text, main.limbs->candidate, main.limbs->limbWidth,
                                main.limbs->limbBase);
    benchmark::DoNotOptimize(main.text.data());
  }
}

}  // namespace

BENCHMARK(drawOneCandidate)->Arg(101)->Arg(250);
BENCHMARK(skipOneCandidate)->Arg(101);
BENCHMARK(stepAndCarry)->Arg(101)->Arg(250);
BENCHMARK(writeText)->Arg(101)->Arg(250);
BENCHMARK(stepAndRebuild)->Arg(101)->Arg(250);
BENCHMARK_MAIN();
