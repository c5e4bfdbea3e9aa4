// The small search, for starting texts of up to 12 characters: a segmented sieve.
#pragma once

#include <cstddef>

#include "smallprimes/small_primes.hpp"
#include "smallsearch/segment_sieve.hpp"
#include "workers/prime_sink.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Lists the primes from the odd candidateValue (at least 3) on, numbering them after
// listedCount, and hands each to `sink` until listedCount equals requestedCount (a whole number
// of at least 1) or the sink ends the list: exactly the primes that trial division of every odd
// number by the primes up to its square root finds. The sieving primes are those of `table`,
// and past the square of its bound primes sieved on for this list. The primes are handed over in
// order, from this thread. The first segment is sieved here, and only a list that goes on past
// it sieves on the pool's workers; without workers every segment is sieved here. Segments hold
// at most longestSegmentWords words (1 to SEGMENT_WORDS): shorter ones, for tests, spread a
// short list over many segments.
void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount, double requestedCount,
                 WorkerPool& workers, const SmallPrimeTable& table = smallPrimeTable(),
                 std::size_t longestSegmentWords = SEGMENT_WORDS);

}  // namespace primi
