// The candidate cycle of the large search as it was before the small-factor sieve, kept as the
// reference for the program's: every candidate is set up and goes to the witness trials. The
// program's search must print the same lines, read the clock as often up to the last prime, draw
// the same witnesses and leave the generator where this one does.
#pragma once

#include <string>

#include "console/console.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi::test {

// What the reference cycle works on: one candidate's limbs and test state at a time.
struct ReferenceSearchState {
  CandidateLimbs limbs;
  PrimeTestState test;
  RandomGenerator generator;
  double primeCount = 0;
};

// Lists primes from candidateText (more than 12 digits, last digit odd) until state.primeCount
// equals requestedCount; leaves candidateText at the last prime.
void referenceLargeSearch(Console& console, ReferenceSearchState& state, std::string& candidateText,
                          double requestedCount);

}  // namespace primi::test
