// The small search: the primes from the first candidate on, sieved segment by segment and
// handed to the sink in order.
#include "smallsearch/small_search.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "checks.hpp"
#include "smallsearch/segment_sieve.hpp"

namespace primi {

namespace {

// Words of a segment for about `wanted` primes from `first` on: one odd number in ln(n) / 2 is
// prime there, and a fifth more keeps a second segment rare. A list that asks for few primes
// sieves few numbers; a long one sieves full segments.
std::size_t wordsFor(double wanted, std::uint64_t first) {
  const double odds = wanted * std::log(static_cast<double>(first) + 2) / 2;
  const double words = odds * 1.2 / 64 + 2;
  return words >= static_cast<double>(SEGMENT_WORDS) ? SEGMENT_WORDS
                                                     : static_cast<std::size_t>(words);
}

}  // namespace

void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount) {
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  // After the line for 2 with a request of one prime, that line is the whole list.
  if (listedCount == requestedCount) return;
  // Below 2^53 a double holds every candidate and every count exactly.
  SegmentSieve sieve(table, static_cast<std::uint64_t>(candidateValue));
  const auto segment = std::make_unique<SieveSegment>();
  for (;;) {
    sieve.sieveNext(*segment, wordsFor(requestedCount - listedCount, sieve.next()));
    const bool goesOn = forEachPrime(*segment, [&](std::uint64_t prime) {
      listedCount += 1;
      return sink.takeSmallPrime(listedCount, static_cast<double>(prime)) &&
             listedCount != requestedCount;
    });
    if (!goesOn) return;
  }
}

void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount,
                 double requestedCount) {
  smallSearch(sink, smallPrimeTable(), candidateValue, listedCount, requestedCount);
}

void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount, WorkerPool& /*workers*/) {
  smallSearch(sink, table, candidateValue, listedCount, requestedCount);
}

void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount, double requestedCount,
                 WorkerPool& workers) {
  smallSearch(sink, smallPrimeTable(), candidateValue, listedCount, requestedCount, workers);
}

}  // namespace primi
