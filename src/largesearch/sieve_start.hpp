// The sieve's start of a parallel list: the residues of the first candidate modulo the table's
// primes, a range of primes per worker.
#pragma once

#include <cstdint>

#include "largesearch/small_factor_sieve.hpp"
#include "limbs/decimal_limbs.hpp"
#include "smallprimes/small_primes.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// The program's table of small primes, which is sieved on its first use, made by a worker while
// this thread starts the workers that the residues for `bound` will keep busy (one per item).
const SmallPrimeTable& smallPrimesWhileStarting(WorkerPool& workers, std::uint64_t bound);

// startSieve with the residues taken by the pool's workers (it has some) while this thread
// waits; the sieve comes out the same. Runs as a list of the pool of its own, between lists.
void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers);

}  // namespace primi
