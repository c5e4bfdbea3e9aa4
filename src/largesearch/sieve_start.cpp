// The sieve's start of a parallel list: the residues by ranges of primes, on the workers.
#include "largesearch/sieve_start.hpp"

#include <algorithm>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {

// Primes per item: some 3.5 us of residues at 100 digits, about what handing an item over takes;
// larger items (up to the whole table in one) measured no different at 15 threads.
constexpr int PRIMES_PER_ITEM = 2048;

// Item i takes the residues of the primes i * PRIMES_PER_ITEM and on and marks what they divide
// in the first block; each writes its own part of the sieve's table, and the candidate is only
// read while the list runs. The marks of the first block thus come in on every thread, not
// after the residues on this one (0.1 to 0.2 ms at 100 digits).
class ResidueWork final : public RingWork {
 public:
  ResidueWork(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase)
      : sieve_(sieve), candidate_(candidate), limbBase_(limbBase) {}

  void judge(std::size_t, std::size_t slot, const std::atomic<bool>&) override {
    const int first = static_cast<int>(slot) * PRIMES_PER_ITEM;
    const int end = std::min(first + PRIMES_PER_ITEM, sieve_.primeCount);
    takeResidues(sieve_, candidate_, limbBase_, first, end);
    markFirstBlock(sieve_, first, end);
  }

 private:
  SmallFactorSieve& sieve_;
  const DecimalLimbs& candidate_;
  const double limbBase_;
};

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

void startSieveOnWorkers(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                         const DecimalLimbs& candidate, double limbBase, WorkerPool& workers) {
  PRIMI_ASSERT(workers.workerCount() > 0);
  prepareSieve(sieve, table, bound, candidate, limbBase);
  const auto items =
      static_cast<std::size_t>((sieve.primeCount + PRIMES_PER_ITEM - 1) / PRIMES_PER_ITEM);
  ResidueWork work(sieve, candidate, limbBase);
  runWhileStarting(workers, work, items, items);
}

}  // namespace primi
