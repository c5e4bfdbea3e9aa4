// The candidate cycle of the large search: set up, judge, report, step.
#pragma once

#include <string>

#include "console/console.hpp"
#include "largesearch/candidate_ring.hpp"
#include "largesearch/small_factor_sieve.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "primetest/witnesses.hpp"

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
  double primeCount = 0;  // prime lines printed in the current list
  CandidateRing ring;     // the parallel search's slots and worker tables, from its first list
};

// Lists primes from candidateText (more than 12 digits, last digit odd) until primeCount equals
// requestedCount, or until the console has ended, then returns; the caller ends the list with
// endLargeList.
void largeSearch(Console& console, LargeSearchState& state, std::string& candidateText,
                 double requestedCount);

// The same list with the pool's workers judging the candidates. The main thread keeps the
// stepping, the sieve, the clock readings and the witness drawing in candidate order and prints
// the lines in that order; it leaves candidateText and the generator as the call above does.
// Without workers this is the call above.
void largeSearch(Console& console, LargeSearchState& state, std::string& candidateText,
                 double requestedCount, WorkerPool& workers);

// Housekeeping after a list: primeCount back to 0 and every table cleared.
void endLargeList(LargeSearchState& state);

}  // namespace primi
