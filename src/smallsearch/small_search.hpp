// Trial-division search for starting texts of up to 12 characters.
#pragma once

#include "console/console.hpp"
#include "smallprimes/small_primes.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Lists primes from the odd candidateValue (at least 3) by trial division in doubles, numbering
// them after listedCount, until listedCount equals requestedCount (a whole number of at least 1)
// or the console has ended. The divisors are the odd primes up to each candidate's square root:
// those of `table`, and past its bound primes sieved on for this list.
void smallSearch(Console& console, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount);

// The same with the program's table of small primes.
void smallSearch(Console& console, double candidateValue, double& listedCount,
                 double requestedCount);

// The same lists with runs of candidates judged by the pool's workers, the lines printed in
// order. Without workers these are the calls above.
void smallSearch(Console& console, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount, WorkerPool& workers);
void smallSearch(Console& console, double candidateValue, double& listedCount,
                 double requestedCount, WorkerPool& workers);

}  // namespace primi
