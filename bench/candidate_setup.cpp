// Set-up shared by the microbenchmarks: GMP candidates, limb conversions, the set-up pass.
#include "candidate_setup.hpp"

#include <memory>

#include "limbs/candidate_text.hpp"
#include "limbs/limb_width.hpp"
#include "limbs/work_tables.hpp"
#include "primetest/exponent.hpp"
#include "primetest/witnesses.hpp"

namespace primi::bench {

namespace {
constexpr int LARGE_SEARCH_MIN_DIGITS = 13;
constexpr int LARGE_SEARCH_MAX_DIGITS = 250;

mpz_class powerOfTen(int exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return result;
}
}  // namespace

double limbBaseOf(int width) {
  double base = 1;
  for (int i = 0; i < width; ++i) base *= 10;
  return base;
}

mpz_class randomOfDigits(gmp_randclass& random, int digits) {
  const mpz_class low = powerOfTen(digits - 1);
  const mpz_class span = powerOfTen(digits) - low;
  return low + random.get_z_range(span);
}

mpz_class primeOfDigits(gmp_randclass& random, int digits) {
  const mpz_class limit = powerOfTen(digits);
  for (;;) {
    mpz_class prime;
    const mpz_class start = randomOfDigits(random, digits);
    mpz_nextprime(prime.get_mpz_t(), start.get_mpz_t());
    if (prime < limit) return prime;  // a start just below 10^digits may step past it
  }
}

mpz_class compositeOfDigits(gmp_randclass& random, int digits) {
  for (;;) {
    mpz_class value = randomOfDigits(random, digits);
    if (mpz_even_p(value.get_mpz_t())) value += 1;
    if (mpz_divisible_ui_p(value.get_mpz_t(), 5)) value += 2;
    if (value < powerOfTen(digits) && mpz_probab_prime_p(value.get_mpz_t(), 30) == 0) {
      return value;
    }
  }
}

int toLimbs(const mpz_class& value, double limbBase, DecimalLimbs& limbs) {
  const auto base = static_cast<unsigned long>(limbBase);
  mpz_class rest = value;
  int top = 0;
  std::size_t slot = 0;
  do {
    const unsigned long limb = mpz_fdiv_q_ui(rest.get_mpz_t(), rest.get_mpz_t(), base);
    limbs[slot] = static_cast<double>(limb);
    if (limb != 0) top = static_cast<int>(slot);
    ++slot;
  } while (rest != 0);
  return top;
}

mpz_class fromLimbs(const DecimalLimbs& limbs, int top, double limbBase) {
  const auto base = static_cast<unsigned long>(limbBase);
  mpz_class value = 0;
  for (int i = top; i >= 0; --i) {
    value *= base;
    value += static_cast<unsigned long>(limbs[static_cast<std::size_t>(i)]);
  }
  return value;
}

void setUpCandidate(LargeSearchState& search, const std::string& candidateText) {
  chooseLimbWidth(search.tables, candidateText);
  clearWorkTables(search.tables);
  drawWitnesses(search.tables, search.test, search.generator, BENCH_CLOCK_READING);
  splitCandidateText(search.tables, candidateText);
  prepareExponent(search.tables, search.test);
  search.test.witnessIndex = 0;
}

std::vector<int> digitCountsFor(int limbs, int width) {
  auto tables = std::make_unique<LimbTables>();  // large: keep it off the stack
  std::vector<int> counts;
  for (int digits = (limbs - 1) * width + 1; digits <= limbs * width; ++digits) {
    if (digits < LARGE_SEARCH_MIN_DIGITS || digits > LARGE_SEARCH_MAX_DIGITS) continue;
    chooseLimbWidth(*tables, std::string(static_cast<std::size_t>(digits), '1'));
    if (tables->limbWidth == width) counts.push_back(digits);
  }
  return counts;
}

}  // namespace primi::bench
