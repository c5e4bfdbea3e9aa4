// A sieve of Eratosthenes over blocks of odd numbers, from the residues of its first number.
#include "largesearch/small_factor_sieve.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <span>

#include "checks.hpp"

namespace primi {

namespace {

// Primes per chunk of the residue computation.
constexpr int RESIDUE_CHUNK = 256;
// The residues in doubles are exact for primes up to 2^20.
constexpr std::uint64_t RESIDUE_PRIME_LIMIT = std::uint64_t{1} << 20;
// 2^52: for 0 <= v < 2^51, (v + 2^52) - 2^52 is v rounded to the nearest integer.
constexpr double ROUNDING_SHIFT = 4503599627370496.0;

double nearestInteger(double v) {
#if FLT_EVAL_METHOD == 0
  return (v + ROUNDING_SHIFT) - ROUNDING_SHIFT;
#else
  return std::nearbyint(v);  // wider intermediates would keep the fraction
#endif
}

// Marks the block's odd numbers that a prime divides; each prime's next multiple moves on to
// the next block.
void sieveBlock(SmallFactorSieve& sieve) {
  sieve.hasSmallFactor.fill(false);
  const std::uint32_t* primes = sieve.table->primes().data();
  std::uint32_t* next = sieve.nextMultiple.get();
  for (int k = 0; k < sieve.primeCount; ++k) {
    const std::uint32_t p = primes[k];
    std::uint32_t j = next[k];
    for (; j < static_cast<std::uint32_t>(SIEVE_BLOCK_ODDS); j += p) sieve.hasSmallFactor[j] = true;
    next[k] = j - SIEVE_BLOCK_ODDS;
  }
}

}  // namespace

std::uint64_t sieveBoundFor(int digitCount) {
  // From bench/sieve_bound: a larger bound takes more candidates off the trials but costs more
  // residues at the start of the list (a division per prime and limb), which pays only where a
  // trial is dear. The whole table from 50 digits on.
  if (digitCount < 25) return std::uint64_t{1} << 15;
  if (digitCount < 50) return std::uint64_t{1} << 18;
  return SMALL_PRIME_BOUND;
}

void prepareSieve(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                  [[maybe_unused]] const DecimalLimbs& candidate,
                  [[maybe_unused]] double limbBase) {
  PRIMI_ASSERT(bound <= table.bound && bound <= RESIDUE_PRIME_LIMIT);
  // A prime factor below the bound makes the candidate composite only when the candidate is
  // not that prime: it must be above the bound.
  PRIMI_ASSERT(candidate.top >= 2 ||
               (candidate.top == 1 && candidate[1] * limbBase + candidate[0] > bound));
  sieve.table = &table;
  const std::span<const std::uint32_t> primes = table.primes();
  sieve.primeCount =
      static_cast<int>(std::lower_bound(primes.begin(), primes.end(), bound) - primes.begin());
  if (sieve.room < sieve.primeCount) {
    sieve.nextMultiple =
        std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(sieve.primeCount));
    sieve.room = sieve.primeCount;
  }
  sieve.position = 0;
}

void takeResidues(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
                  int firstPrime, int endPrime) {
  PRIMI_ASSERT(firstPrime >= 0 && firstPrime <= endPrime && endPrime <= sieve.primeCount);
  const SmallPrimeTable& table = *sieve.table;
  // The residues of a chunk of primes at a time, limb by limb from the top: r = r * limbBase +
  // limb, reduced. Every value is an integer below 2^20 * 10^7 + 10^7 < 2^44, so exact; the
  // quotient by the reciprocal is within 2^-9 of the true one, so its nearest integer leaves a
  // remainder in (-p, p), and one correction brings it into [0, p).
  std::array<double, RESIDUE_CHUNK> prime{};
  std::array<double, RESIDUE_CHUNK> reciprocal{};
  std::array<double, RESIDUE_CHUNK> residue{};
  for (int first = firstPrime; first < endPrime; first += RESIDUE_CHUNK) {
    const int count = std::min(RESIDUE_CHUNK, endPrime - first);
    for (int j = 0; j < count; ++j) {
      prime[j] = table.primes()[static_cast<std::size_t>(first + j)];
      reciprocal[j] = 1 / prime[j];
      residue[j] = 0;
    }
    for (int i = candidate.top; i >= 0; --i) {
      const double limb = candidate[i];
      for (int j = 0; j < count; ++j) {
        const double x = residue[j] * limbBase + limb;
        const double q = nearestInteger(x * reciprocal[j]);
        const double r = x - q * prime[j];
        const double correction = r < 0 ? prime[j] : 0.0;
        residue[j] = r + correction;
      }
    }
    for (int j = 0; j < count; ++j) {
      const auto p = static_cast<std::uint32_t>(prime[j]);
      const auto r = static_cast<std::uint32_t>(residue[j]);
      PRIMI_ASSERT(r < p);
      // The first odd number candidate + 2m that p divides: 2m = -r modulo p. Stored as if the
      // block before this one had just been sieved.
      const std::uint32_t t = r == 0 ? 0 : p - r;
      sieve.nextMultiple[static_cast<std::size_t>(first + j)] = t % 2 == 0 ? t / 2 : (t + p) / 2;
    }
  }
}

void sieveFirstBlock(SmallFactorSieve& sieve) {
  sieveBlock(sieve);
}

void startSieve(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                const DecimalLimbs& candidate, double limbBase) {
  prepareSieve(sieve, table, bound, candidate, limbBase);
  takeResidues(sieve, candidate, limbBase, 0, sieve.primeCount);
  sieveFirstBlock(sieve);
}

bool candidateHasSmallFactor(const SmallFactorSieve& sieve) {
  return sieve.hasSmallFactor[static_cast<std::size_t>(sieve.position)];
}

void advanceSieve(SmallFactorSieve& sieve, int raise) {
  PRIMI_ASSERT(raise == 2 || raise == 4);
  sieve.position += raise / 2;
  if (sieve.position >= SIEVE_BLOCK_ODDS) {
    sieve.position -= SIEVE_BLOCK_ODDS;
    sieveBlock(sieve);
  }
}

std::uint32_t candidateResidue(const SmallFactorSieve& sieve, int k) {
  PRIMI_ASSERT(k >= 0 && k < sieve.primeCount);
  const auto p = static_cast<std::int64_t>(sieve.table->primes()[static_cast<std::size_t>(k)]);
  // The block's odd number at index m = nextMultiple + SIEVE_BLOCK_ODDS is a multiple of p, and
  // the candidate lies 2 (position - m) from it.
  const std::int64_t m =
      static_cast<std::int64_t>(sieve.nextMultiple[static_cast<std::size_t>(k)]) + SIEVE_BLOCK_ODDS;
  const std::int64_t r = (2 * (sieve.position - m)) % p;
  return static_cast<std::uint32_t>(r < 0 ? r + p : r);
}

}  // namespace primi
