// Trial-division search for starting texts of up to 12 characters.
#pragma once

#include "smallprimes/small_primes.hpp"
#include "workers/prime_sink.hpp"
#include "workers/worker_pool.hpp"

namespace primi {

// Lists primes from the odd candidateValue (at least 3) by trial division in doubles, numbering
// them after listedCount, and hands each to `sink` until listedCount equals requestedCount (a
// whole number of at least 1) or the sink ends the list. The divisors are the odd primes up to
// each candidate's square root: those of `table`, and past its bound primes sieved on for this
// list.
void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount);

// The same with the program's table of small primes.
void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount,
                 double requestedCount);

// The same lists with runs of candidates judged by the pool's workers, the primes handed over
// in order. Without workers these are the calls above.
void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount, WorkerPool& workers);
void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount, double requestedCount,
                 WorkerPool& workers);

}  // namespace primi
