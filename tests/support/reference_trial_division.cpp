// Trial division of every odd candidate by the odd primes up to its square root, in doubles.
#include "support/reference_trial_division.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "checks.hpp"

namespace primi::test {

namespace {

[[maybe_unused]] constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;  // 2^53

// A quotient below 2^53 is exact when it is a whole number, and never whole otherwise.
bool hasNoPrimeDivisor(double candidate, std::span<const std::uint32_t> primes) {
  const double divisorLimit = std::floor(std::sqrt(candidate));
  for (const std::uint32_t prime : primes) {
    if (prime > divisorLimit) break;
    const double quotient = candidate / static_cast<double>(prime);
    if (std::floor(quotient) == quotient) return false;
  }
  return true;
}

// Walks the odd numbers from `first` on with divisors enough for each.
class TrialDivision {
 public:
  TrialDivision(const SmallPrimeTable& table, std::uint64_t first)
      : divisors_(table), candidate_(first) {
    PRIMI_ASSERT(first >= 3 && first % 2 == 1);
  }

  // The next candidate, prime or not; sets `prime`.
  std::uint64_t next(bool& prime) {
    const std::uint64_t candidate = candidate_;
    candidate_ += 2;
    const auto value = static_cast<double>(candidate);
    PRIMI_ASSERT(value < EXACT_INTEGER_LIMIT);
    const auto limit = static_cast<std::uint64_t>(std::floor(std::sqrt(value)));
    if (limit >= divisors_.bound) {
      extendSmallPrimes(divisors_,
                        std::min(SMALL_PRIME_CEILING, std::max(limit + 1, 2 * divisors_.bound)));
    }
    prime = hasNoPrimeDivisor(value, divisors_.primes());
    return candidate;
  }

 private:
  SmallPrimeTable divisors_;
  std::uint64_t candidate_;
};

}  // namespace

std::vector<std::uint64_t> referencePrimesFrom(const SmallPrimeTable& table, std::uint64_t first,
                                               std::size_t count) {
  TrialDivision division(table, first);
  std::vector<std::uint64_t> primes;
  while (primes.size() < count) {
    bool prime = false;
    const std::uint64_t candidate = division.next(prime);
    if (prime) primes.push_back(candidate);
  }
  return primes;
}

std::vector<std::uint64_t> referencePrimesBetween(const SmallPrimeTable& table, std::uint64_t first,
                                                  std::uint64_t last) {
  TrialDivision division(table, first);
  std::vector<std::uint64_t> primes;
  for (;;) {
    bool prime = false;
    const std::uint64_t candidate = division.next(prime);
    if (candidate > last) return primes;
    if (prime) primes.push_back(candidate);
  }
}

}  // namespace primi::test
