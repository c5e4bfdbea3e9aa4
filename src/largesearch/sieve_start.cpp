// The sieve's start of a parallel list: the residues by ranges of primes, on the workers.
#include "largesearch/sieve_start.hpp"

#include <algorithm>
#include <cstddef>

#include "workers/parallel_for.hpp"

namespace primi {

namespace {

// Primes per item: about what handing an item over costs in residues at 100 digits; larger
// items measured no different (BENCHMARKS.md).
constexpr int PRIMES_PER_ITEM = 2048;

}  // namespace

void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers) {
  prepareSieve(sieve, table, bound, candidate, limbBase);
  const auto items =
      static_cast<std::size_t>((sieve.primeCount + PRIMES_PER_ITEM - 1) / PRIMES_PER_ITEM);
  // Item i takes the residues of the primes i * PRIMES_PER_ITEM and on and marks what they
  // divide in the first block; each writes its own part of the sieve's table, and the candidate
  // is only read. The marks of the first block thus come in on every thread, not after the
  // residues on this one.
  parallelFor(workers, items, [&](std::size_t, std::size_t item) {
    const int first = static_cast<int>(item) * PRIMES_PER_ITEM;
    const int end = std::min(first + PRIMES_PER_ITEM, sieve.primeCount);
    takeResidues(sieve, candidate, limbBase, first, end);
    markFirstBlock(sieve, first, end);
  });
}

}  // namespace primi
