// The candidate cycle of the large search: set up, judge, report, step.
#pragma once

#include <functional>
#include <string>

#include "largesearch/candidate_ring.hpp"
#include "largesearch/small_factor_sieve.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/witnesses.hpp"
#include "workers/prime_sink.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Everything the large search owns. The limbs, the work tables and the test state belong to the
// candidate under test and are rebuilt from its text by every set-up pass; the generator carries
// over between candidates and lists; primeCount starts again from 0 with every list. The sieve
// follows the candidates of one list.
struct LargeSearchState {
  CandidateLimbs limbs;
  LimbBuffers buffers;
  PrimeTestState test;
  RandomGenerator generator;
  SkippedDraws skippedDraws;  // the main thread's, for the candidates the sieve settles
  SmallFactorSieve sieve;
  double primeCount = 0;  // primes handed over in the current list
  CandidateRing ring;     // the parallel search's slots and worker tables, from its first list
};

// The clock the witness draws are seeded from: seconds since midnight, one reading per candidate.
using SecondsClock = std::function<float()>;

// Lists primes from startText (more than 12 digits, the first not 0, the last odd), handing each
// to `sink`, until primeCount equals requestedCount or the sink ends the list, then returns; the
// caller ends the list with finishLargeList.
void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount);

// The same list with the pool's workers judging the candidates. The main thread keeps the
// stepping, the sieve, the clock readings and the witness drawing in candidate order and hands
// the primes over in that order; it leaves the generator as the call above does. Without
// workers this is the call above.
void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount, WorkerPool& workers);

// Housekeeping after a list: primeCount back to 0 and every table cleared.
void finishLargeList(LargeSearchState& state);

}  // namespace primi
