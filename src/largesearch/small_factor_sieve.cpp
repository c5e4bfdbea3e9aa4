// A sieve of Eratosthenes over blocks of odd numbers, from the residues of its first number.
#include "largesearch/small_factor_sieve.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <span>

#include "checks.hpp"
#include "largesearch/residue_kernel.hpp"

namespace primi {

namespace {

// The residues in doubles are exact for primes up to 2^20.
[[maybe_unused]] constexpr std::uint64_t RESIDUE_PRIME_LIMIT = std::uint64_t{1} << 20;

// Marks the block's odd numbers that the primes firstPrime .. endPrime - 1 divide; their next
// multiples move on to the next block. A mark is an atomic store, so that threads may mark
// disjoint ranges of primes at once (where two meet on a number, both store true); on x86-64 it
// is the plain store.
void markMultiples(SmallFactorSieve& sieve, int firstPrime, int endPrime) {
  const std::uint32_t* primes = sieve.table->primes().data();
  std::uint32_t* next = sieve.nextMultiple.get();
  for (int k = firstPrime; k < endPrime; ++k) {
    const std::uint32_t p = primes[k];
    std::uint32_t j = next[k];
    for (; j < static_cast<std::uint32_t>(SIEVE_BLOCK_ODDS); j += p) {
      std::atomic_ref<bool>(sieve.hasSmallFactor[j]).store(true, std::memory_order_relaxed);
    }
    next[k] = j - SIEVE_BLOCK_ODDS;
  }
}

void sieveBlock(SmallFactorSieve& sieve) {
  sieve.hasSmallFactor.fill(false);
  markMultiples(sieve, 0, sieve.primeCount);
}

}  // namespace

std::uint64_t sieveBoundFor(int digitCount) {
  // From bench/sieve_bound: a larger bound takes more candidates off the trials but costs more
  // residues at the start of the list (a reduction per prime and group of limbs), which pays only
  // where a trial is dear. The whole table from 50 digits on.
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
  sieve.hasSmallFactor.fill(false);
  sieve.path = bestKernelPath();
}

void takeResidues(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
                  int firstPrime, int endPrime) {
  PRIMI_ASSERT(firstPrime >= 0 && firstPrime <= endPrime && endPrime <= sieve.primeCount);
  // The first odd number candidate + 2m that each prime divides, stored as if the block before
  // this one had just been sieved.
  firstMultipleIndexes(sieve.path, candidate, limbBase, sieve.table->primes().data() + firstPrime,
                       endPrime - firstPrime, sieve.nextMultiple.get() + firstPrime);
}

void sieveFirstBlock(SmallFactorSieve& sieve) {
  // prepareSieve has cleared the block.
  markFirstBlock(sieve, 0, sieve.primeCount);
}

void markFirstBlock(SmallFactorSieve& sieve, int firstPrime, int endPrime) {
  PRIMI_ASSERT(firstPrime >= 0 && firstPrime <= endPrime && endPrime <= sieve.primeCount);
  markMultiples(sieve, firstPrime, endPrime);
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
