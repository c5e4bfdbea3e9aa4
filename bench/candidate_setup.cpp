// Set-up shared by the microbenchmarks: GMP candidates and the program's set-up pass.
#include "candidate_setup.hpp"

#include "largesearch/set_up_candidate.hpp"
#include "limbs/limb_width.hpp"

namespace primi::bench {

namespace {
// Builds the operands that benchmarks time: random integers of an exact decimal length, and primes
// and composites derived from them by drawing again until one fits. The same random state runs
// through these draws, so a fixed seed and call order repeat the same numbers. A chosen candidate
// then goes through the program's set-up pass, and digitCountsFor asks the program itself which
// lengths give a wanted limb layout.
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
  // get_z_range excludes its bound: for 3 digits, low is 100 and span 900, so the result lies in
  // 100 to 999.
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
    // Adding 2 keeps the value odd and leaves the multiples of 5: 14 becomes 15 above, then 17
    // here.
    if (mpz_divisible_ui_p(value.get_mpz_t(), 5)) value += 2;
    if (value < powerOfTen(digits) && mpz_probab_prime_p(value.get_mpz_t(), 30) == 0) {
      return value;
    }
  }
}

void setUpCandidate(BenchCandidate& search, const std::string& candidateText) {
  primi::setUpCandidate(search.limbs, search.test, search.generator, candidateText,
                        BENCH_CLOCK_READING);
}

std::vector<int> digitCountsFor(int limbs, int width) {
  CandidateLimbs candidate;
  std::vector<int> counts;
  // These lengths need exactly `limbs` limbs: 3 limbs of width 5 hold 11 to 15 digits, of which
  // the check below drops 11 and 12.
  for (int digits = (limbs - 1) * width + 1; digits <= limbs * width; ++digits) {
    if (digits < LARGE_SEARCH_MIN_DIGITS || digits > LARGE_SEARCH_MAX_DIGITS) continue;
    chooseLimbWidth(candidate, std::string(static_cast<std::size_t>(digits), '1'));
    if (candidate.limbWidth == width) counts.push_back(digits);
  }
  return counts;
}

}  // namespace primi::bench
