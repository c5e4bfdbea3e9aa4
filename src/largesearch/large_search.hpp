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

// Everything the large search owns. The limbs are the main thread's candidate, stepped through
// the list (each candidate handed over is a copy of them); the generator carries over between
// candidates and lists; primeCount starts again from 0 with every list. The sieve follows the
// candidates of one list. The ring holds the candidates handed over and each judge's tables.
struct LargeSearchState {
  CandidateLimbs limbs;
  RandomGenerator generator;
  SkippedDraws skippedDraws;  // the main thread's, for the candidates the sieve settles
  SmallFactorSieve sieve;
  double primeCount = 0;  // primes handed over in the current list
  CandidateRing ring;     // the slots and the judges' tables, from the first list on
  std::string primeText;  // the digits of the prime handed over last
};

// The clock the witness draws are seeded from: seconds since midnight, one reading per candidate.
using SecondsClock = std::function<float()>;

// Lists primes from startText (more than 12 digits, the first not 0, the last odd), handing each
// to `sink`, until primeCount equals requestedCount or the sink ends the list, then returns; the
// caller ends the list with finishLargeList. The main thread steps the candidates, runs the
// sieve, reads the clock and draws the witnesses in candidate order and hands the primes over
// in that order; the pool's threads judge the candidates the sieve lets through. The generator
// is left as a search that judged each candidate in turn and stopped at the last prime leaves
// it, whatever the number of threads.
void largeSearch(PrimeSink& sink, const SecondsClock& clockSeconds, LargeSearchState& state,
                 const std::string& startText, double requestedCount, WorkerPool& workers);

// Housekeeping after a list: primeCount back to 0 and the candidate's limbs cleared.
void finishLargeList(LargeSearchState& state);

}  // namespace primi
