// A sieve of Eratosthenes over blocks of odd numbers, from the residues of its first number.
#include "largesearch/small_factor_sieve.hpp"

#include <algorithm>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {

// Marks the block's odd numbers that a prime divides; each prime's next multiple moves on to
// the next block.
void sieveBlock(SmallFactorSieve& sieve) {
  sieve.hasSmallFactor.fill(false);
  const std::uint32_t* primes = sieve.table->primes.data();
  std::uint32_t* next = sieve.nextMultiple.data();
  for (int k = 0; k < sieve.primeCount; ++k) {
    const std::uint32_t p = primes[k];
    std::uint32_t j = next[k];
    for (; j < static_cast<std::uint32_t>(SIEVE_BLOCK_ODDS); j += p) sieve.hasSmallFactor[j] = true;
    next[k] = j - SIEVE_BLOCK_ODDS;
  }
}

}  // namespace

std::uint64_t sieveBoundFor(int /*digitCount*/) {
  return SMALL_PRIME_BOUND;
}

void startSieve(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                const DecimalLimbs& candidate, double limbBase) {
  PRIMI_ASSERT(bound <= table.bound);
  sieve.table = &table;
  sieve.primeCount = static_cast<int>(
      std::lower_bound(table.primes.begin(), table.primes.end(), bound) - table.primes.begin());
  sieve.nextMultiple.resize(static_cast<std::size_t>(sieve.primeCount));
  sieve.position = 0;
  // A prime factor below the bound makes the candidate composite only when the candidate is
  // not that prime: it must be above the bound.
  PRIMI_ASSERT(candidate.top >= 2 ||
               (candidate.top == 1 && candidate[1] * limbBase + candidate[0] > bound));
  const auto base = static_cast<std::uint64_t>(limbBase);
  for (int k = 0; k < sieve.primeCount; ++k) {
    const std::uint64_t p = table.primes[static_cast<std::size_t>(k)];
    // r * base + limb < 2^31 * 10^7 + 10^7: no overflow in 64 bits.
    std::uint64_t r = 0;
    for (int i = candidate.top; i >= 0; --i) {
      r = (r * base + static_cast<std::uint64_t>(candidate[i])) % p;
    }
    // The first odd number candidate + 2j that p divides: 2j = -r modulo p.
    const std::uint64_t t = (p - r) % p;
    // As if the block before this one had just been sieved.
    sieve.nextMultiple[static_cast<std::size_t>(k)] =
        static_cast<std::uint32_t>(t % 2 == 0 ? t / 2 : (t + p) / 2);
  }
  sieveBlock(sieve);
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
  const auto p = static_cast<std::int64_t>(sieve.table->primes[static_cast<std::size_t>(k)]);
  // The block's odd number at index m = nextMultiple + SIEVE_BLOCK_ODDS is a multiple of p, and
  // the candidate lies 2 (position - m) from it.
  const std::int64_t m =
      static_cast<std::int64_t>(sieve.nextMultiple[static_cast<std::size_t>(k)]) + SIEVE_BLOCK_ODDS;
  const std::int64_t r = (2 * (sieve.position - m)) % p;
  return static_cast<std::uint32_t>(r < 0 ? r + p : r);
}

}  // namespace primi
