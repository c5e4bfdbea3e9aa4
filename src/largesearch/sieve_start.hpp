// The sieve's start of a parallel list: the residues of the first candidate modulo the table's
// primes and the first block's marks, a range of primes per worker.
#pragma once

#include <cstdint>

#include "largesearch/small_factor_sieve.hpp"
#include "limbs/decimal_limbs.hpp"
#include "smallprimes/small_primes.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// startSieve with the residues and the first block's marks taken by the pool's workers (it has
// some) while this thread starts more of them; the sieve comes out the same. Runs as a list of the
// pool of its own, between lists.
void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers);

}  // namespace primi
