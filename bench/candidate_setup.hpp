// Set-up shared by the microbenchmarks: candidates found with GMP, and the large search's own
// set-up pass run on a chosen candidate. The conversions between GMP integers and limb numbers
// are the tests' (support/limb_oracle.hpp).
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "limbs/kernel_path.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"

namespace primi::bench {

// One candidate as the large search's set-up pass leaves it for a judge: its limbs, its test
// state and the generator that drew its witnesses.
struct BenchCandidate {
  CandidateLimbs limbs;
  PrimeTestState test;
  RandomGenerator generator;
};

// A fixed clock reading seeds the witnesses, so every run of a benchmark draws the same ones.
inline constexpr float BENCH_CLOCK_READING = 43200.5f;

// A random integer of exactly `digits` decimal digits.
mpz_class randomOfDigits(gmp_randclass& random, int digits);

// The first prime above a random integer of `digits` digits; it still has `digits` digits.
mpz_class primeOfDigits(gmp_randclass& random, int digits);

// A random odd composite of `digits` digits that is not a multiple of 5, as the large search
// meets them between its primes.
mpz_class compositeOfDigits(gmp_randclass& random, int digits);

// The set-up pass of the large search for candidateText, the program's own, with the witnesses
// seeded by BENCH_CLOCK_READING.
void setUpCandidate(BenchCandidate& search, const std::string& candidateText);

// The digit counts from 13 to 250, in increasing order, for which the program chooses
// `width`-digit limbs and the candidate has `limbs` limbs; the last digit count of them fills
// the top limb most.
std::vector<int> digitCountsFor(int limbs, int width);

// 10^width as the limb base of that width.
double limbBaseOf(int width);

// Whether this processor runs the kernel path.
inline bool pathRuns(KernelPath path) {
  for (KernelPath runs : runnableKernelPaths()) {
    if (runs == path) return true;
  }
  return false;
}

}  // namespace primi::bench
