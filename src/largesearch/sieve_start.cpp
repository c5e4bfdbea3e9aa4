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

// Item i < residueItems takes the residues of the primes i * PRIMES_PER_ITEM and on, each
// writing its own part of the sieve's table (the candidate is only read while the list runs);
// item residueItems + w makes the tables of worker w, needed only once the cycle starts.
class ResidueWork : public RingWork {
 public:
  ResidueWork(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
              std::size_t residueItems, CandidateRing& ring)
      : sieve_(sieve),
        candidate_(candidate),
        limbBase_(limbBase),
        residueItems_(residueItems),
        ring_(ring) {}

  void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
    if (slot >= residueItems_) {
      ring_.makeJudgeTables(slot - residueItems_);
      return;
    }
    const int first = static_cast<int>(slot) * PRIMES_PER_ITEM;
    takeResidues(sieve_, candidate_, limbBase_, first,
                 std::min(first + PRIMES_PER_ITEM, sieve_.primeCount));
  }

 private:
  SmallFactorSieve& sieve_;
  const DecimalLimbs& candidate_;
  const double limbBase_;
  const std::size_t residueItems_;
  CandidateRing& ring_;
};

// Item 0: the table of small primes; item 1: the sieve's room. Each writes only its own table.
class StartWork : public RingWork {
 public:
  StartWork(SmallFactorSieve& sieve, std::uint64_t bound) : sieve_(sieve), bound_(bound) {}

  void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
    if (slot == 0) {
      smallPrimeTable();
    } else {
      makeSieveRoom(sieve_, bound_);
    }
  }

 private:
  SmallFactorSieve& sieve_;
  const std::uint64_t bound_;
};

// At most the number of residue items for the primes below bound: pi(x) < 1.26 x / ln x.
std::size_t residueItemsFor(std::uint64_t bound) {
  const double primes = 1.26 * static_cast<double>(bound) / std::log(static_cast<double>(bound));
  return static_cast<std::size_t>(primes / PRIMES_PER_ITEM) + 1;
}

// Offers `items` items of `work` at once, one slot each, and starts threads, up to `wanted`,
// for as long as some item is not judged: a thread takes some tens of microseconds to start,
// and those already running take the items meanwhile.
void runWhileStarting(WorkerPool& workers, RingWork& work, std::size_t items, std::size_t wanted) {
  workers.beginList(work, items);
  for (std::size_t item = 0; item < items; ++item) workers.offer();
  std::size_t judged = 0;
  while (judged < items) {
    if (workers.isJudged(judged)) {
      ++judged;
    } else if (workers.runningCount() >= wanted || !workers.addWorker()) {
      workers.waitJudged(judged);
    }
  }
  workers.endList();
}

}  // namespace

const SmallPrimeTable& smallPrimesWhileStarting(WorkerPool& workers, std::uint64_t bound,
                                                SmallFactorSieve& sieve) {
  PRIMI_ASSERT(workers.workerCount() > 0 && bound > 2);
  StartWork work(sieve, bound);
  runWhileStarting(workers, work, 2, residueItemsFor(bound));
  return smallPrimeTable();
}

void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers,
                         CandidateRing& ring) {
  PRIMI_ASSERT(workers.workerCount() > 0);
  prepareSieve(sieve, table, bound, candidate, limbBase);
  const auto residueItems =
      static_cast<std::size_t>((sieve.primeCount + PRIMES_PER_ITEM - 1) / PRIMES_PER_ITEM);
  ResidueWork work(sieve, candidate, limbBase, residueItems, ring);
  runWhileStarting(workers, work, residueItems + workers.workerCount(), residueItems);
  sieveFirstBlock(sieve);
}

}  // namespace primi
