// Microbenchmark of the small search's segmented sieve: full segments sieved one after the other
// (each sieving prime carried from the one before), and a sieve started afresh at a segment (a
// pipeline's judge does so for every segment), at 10^6, 10^11 and 10^12. The primes of each
// start's first segment are counted against GMP before timing.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "smallprimes/small_primes.hpp"
#include "smallsearch/segment_sieve.hpp"

namespace {

constexpr std::uint64_t STARTS[] = {1000001, 100000000001, 1000000000001};

std::size_t primeCount(const primi::SieveSegment& segment) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < segment.wordCount; ++k) {
    count += static_cast<std::size_t>(std::popcount(segment.words[k]));
  }
  return count;
}

bool countAgreesWithGmp(std::uint64_t first) {
  primi::SegmentSieve sieve(primi::smallPrimeTable(), first);
  primi::SieveSegment segment;
  sieve.sieveNext(segment, primi::SEGMENT_WORDS);
  std::size_t count = 0;
  for (std::uint64_t k = 0; k < 64 * primi::SEGMENT_WORDS; ++k) {
    const mpz_class n(static_cast<unsigned long>(first + 2 * k));
    count += mpz_probab_prime_p(n.get_mpz_t(), 25) != 0 ? 1 : 0;
  }
  return count == primeCount(segment);
}

void consecutiveSegments(benchmark::State& state) {
  const std::uint64_t first = STARTS[state.range(0)];
  if (!countAgreesWithGmp(first)) {
    state.SkipWithError("the sieve's first segment holds other primes than GMP finds");
    return;
  }
  primi::SegmentSieve sieve(primi::smallPrimeTable(), first);
  primi::SieveSegment segment;
  std::size_t primes = 0;
  for (auto _ : state) {
    sieve.sieveNext(segment, primi::SEGMENT_WORDS);
    primes += primeCount(segment);
  }
  state.counters["primes/s"] =
      benchmark::Counter(static_cast<double>(primes), benchmark::Counter::kIsRate);
}

void segmentFromAFreshStart(benchmark::State& state) {
  const std::uint64_t first = STARTS[state.range(0)];
  primi::SegmentSieve sieve(primi::smallPrimeTable(), first);
  primi::SieveSegment segment;
  std::uint64_t next = first;
  for (auto _ : state) {
    sieve.restart(primi::smallPrimeTable(), next);
    sieve.sieveNext(segment, primi::SEGMENT_WORDS);
    next = sieve.next();
    benchmark::DoNotOptimize(segment.words[0]);
  }
}

}  // namespace

BENCHMARK(consecutiveSegments)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(segmentFromAFreshStart)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
