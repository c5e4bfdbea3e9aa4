// Helpers of the probable-prime tests: a candidate prepared as the set-up pass does it, random
// candidates, and GMP's own strong-probable-prime test as the oracle.
#pragma once

#include <gmpxx.h>

#include <string>

#include "limbs/limb_tables.hpp"
#include "primetest/exponent.hpp"
#include "primetest/prime_test_state.hpp"
#include "support/limb_oracle.hpp"

namespace primi::test {

// Limbs, cleared tables and the split of N - 1, from N's decimal digits.
inline void prepareCandidate(LimbTables& tables, PrimeTestState& state, const mpz_class& n) {
  setUpCandidate(tables, n.get_str());
  prepareExponent(tables, state);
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
