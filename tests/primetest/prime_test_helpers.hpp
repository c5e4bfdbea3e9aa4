// Helpers of the probable-prime tests: a candidate set up by the program's own set-up pass,
// random candidates, and GMP's own strong-probable-prime test as the oracle.
#pragma once

#include <gmpxx.h>

#include <string>

#include "largesearch/set_up_candidate.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"
#include "primetest/random_generator.hpp"
#include "support/limb_oracle.hpp"
#include "support/reference_prime_test.hpp"

namespace primi::test {

// What the set-up pass and the verdict work on for one candidate.
struct CandidateState {
  CandidateLimbs limbs;
  LimbBuffers buffers;
  PrimeTestState test;
  RandomGenerator generator;
};

// The clock reading that seeds the witnesses unless a test names its own.
inline constexpr float TEST_CLOCK_READING = 43200.5f;

// The set-up pass for N's decimal digits: limbs, cleared tables, witnesses drawn from the
// clock reading, the split of N - 1 and the bits of d.
inline void prepareCandidate(CandidateState& state, const mpz_class& n,
                             float clockReading = TEST_CLOCK_READING) {
  setUpCandidate(state.limbs, state.test, state.generator, n.get_str(), clockReading);
}

// A random odd number of exactly `digits` decimal digits.
inline mpz_class randomOdd(gmp_randclass& random, int digits) {
  mpz_class low;
  mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  mpz_class n = low + random.get_z_range(9 * low);
  if (mpz_even_p(n.get_mpz_t())) n += 1;  // 10^digits - 1 is odd: n keeps its digit count
  return n;
}

inline mpz_class powerOfTwo(unsigned long e) {
  mpz_class v;
  mpz_ui_pow_ui(v.get_mpz_t(), 2, e);
  return v;
}

// The strong-probable-prime test of odd n > 2 to base a, straight from its definition, with the
// program's one extra turn: it squares s times, so a^(n - 1) = n - 1 (never for a prime n)
// passes as well.
inline bool strongProbablePrime(const mpz_class& n, const mpz_class& a) {
  const mpz_class nMinusOne = n - 1;
  const mp_bitcnt_t s = mpz_scan1(nMinusOne.get_mpz_t(), 0);
  mpz_class d;
  mpz_tdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), s);
  mpz_class x;
  mpz_powm(x.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
  if (x == 1 || x == nMinusOne) return true;
  for (mp_bitcnt_t r = 1; r <= s; ++r) {
    x = x * x % n;
    if (x == nMinusOne) return true;
  }
  return false;
}

}  // namespace primi::test
