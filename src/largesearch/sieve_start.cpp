// The sieve's start of a parallel list: the residues by ranges of primes, on the workers.
#include "largesearch/sieve_start.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {

// Primes per item: some 30 us of residues at 100 digits, against a few us to hand an item over.
constexpr int PRIMES_PER_ITEM = 2048;

// Item i takes the residues of the primes i * PRIMES_PER_ITEM and on; each writes its own part
// of the sieve's table, and the candidate is only read while the list runs.
class ResidueWork : public RingWork {
 public:
  ResidueWork(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase)
      : sieve_(sieve), candidate_(candidate), limbBase_(limbBase) {}

  void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
    const int first = static_cast<int>(slot) * PRIMES_PER_ITEM;
    takeResidues(sieve_, candidate_, limbBase_, first,
                 std::min(first + PRIMES_PER_ITEM, sieve_.primeCount));
  }

 private:
  SmallFactorSieve& sieve_;
  const DecimalLimbs& candidate_;
  const double limbBase_;
};

// One item: the table of small primes.
class SmallPrimesWork : public RingWork {
 public:
  void judge(std::size_t, std::size_t, const std::atomic<bool>&) override { smallPrimeTable(); }
};

// At most the number of residue items for the primes below bound: pi(x) < 1.26 x / ln x.
std::size_t residueItemsFor(std::uint64_t bound) {
  const double primes = 1.26 * static_cast<double>(bound) / std::log(static_cast<double>(bound));
  return static_cast<std::size_t>(primes / PRIMES_PER_ITEM) + 1;
}

}  // namespace

const SmallPrimeTable& smallPrimesWhileStarting(WorkerPool& workers, std::uint64_t bound) {
  PRIMI_ASSERT(workers.workerCount() > 0 && bound > 2);
  SmallPrimesWork work;
  workers.beginList(work, 1);
  workers.offer();
  // Starting a thread takes some tens of microseconds, sieving the table some hundreds.
  const std::size_t wanted = residueItemsFor(bound);
  while (workers.runningCount() < wanted && workers.addWorker()) {
  }
  workers.waitJudged(0);
  workers.endList();
  return smallPrimeTable();
}

void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers) {
  PRIMI_ASSERT(workers.workerCount() > 0);
  prepareSieve(sieve, table, bound, candidate, limbBase);
  const auto items =
      static_cast<std::size_t>((sieve.primeCount + PRIMES_PER_ITEM - 1) / PRIMES_PER_ITEM);
  if (items > 0) {
    ResidueWork work(sieve, candidate, limbBase);
    // One slot per item: every item is offered at once, to as many threads as it has items.
    workers.beginList(work, items);
    while (workers.runningCount() < items && workers.addWorker()) {
    }
    for (std::size_t item = 0; item < items; ++item) workers.offer();
    for (std::size_t item = 0; item < items; ++item) workers.waitJudged(item);
    workers.endList();
  }
  sieveFirstBlock(sieve);
}

}  // namespace primi
