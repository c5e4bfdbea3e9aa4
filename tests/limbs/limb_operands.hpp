// Random candidates and operands for the limb tests, from a seeded generator.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <random>
#include <string>

#include "limbs/decimal_limbs.hpp"

namespace primi::test {

// An n-digit odd text with no leading zero.
inline std::string randomOddText(std::mt19937_64& rng, int n) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('0' + digit(rng)));
  if (text[0] == '0') text[0] = '1';
  if ((text.back() - '0') % 2 == 0) text.back() = static_cast<char>(text.back() + 1);
  return text;
}

// Uniform enough below bound (> 0) for property tests.
inline mpz_class randomBelow(std::mt19937_64& rng, const mpz_class& bound) {
  mpz_class value = 0;
  const std::size_t words = mpz_sizeinbase(bound.get_mpz_t(), 2) / 64 + 2;
  for (std::size_t i = 0; i < words; ++i) {
    value <<= 64;
    value += mpz_class(std::to_string(rng()));
  }
  return value % bound;
}

// Slots 0..top random limbs, every slot above 0; t.top = top.
inline void fillRandomLimbs(std::mt19937_64& rng, DecimalLimbs& t, int top, double limbBase) {
  std::uniform_int_distribution<long long> limb(0, static_cast<long long>(limbBase) - 1);
  t.slots.fill(0);
  for (int i = 0; i <= top; ++i) t[i] = static_cast<double>(limb(rng));
  t.top = top;
}

}  // namespace primi::test
