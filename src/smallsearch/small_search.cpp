// The small search: the primes from the first candidate on, sieved segment by segment and
// handed to the sink in order; with workers the segments are sieved on any thread.
#include "smallsearch/small_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "checks.hpp"
#include "smallsearch/segment_sieve.hpp"
#include "workers/ordered_pipeline.hpp"

namespace primi {

namespace {

// Words of a segment (at most `longest`) for about `wanted` primes from `first` on: one odd
// number in ln(n) / 2 is prime there, and a fifth more keeps a second segment rare. A list that
// asks for few primes sieves few numbers; a long one sieves full segments.
std::size_t wordsFor(double wanted, std::uint64_t first, std::size_t longest) {
  if (!(wanted > 0)) return 1;
  const double odds = wanted * std::log(static_cast<double>(first) + 2) / 2;
  const double words = odds * 1.2 / 64 + 2;
  return words >= static_cast<double>(longest) ? longest : static_cast<std::size_t>(words);
}

// About how many primes the odd numbers of `words` words from `first` on hold.
double primesIn(std::size_t words, std::uint64_t first) {
  return 2 * 64 * static_cast<double>(words) / std::log(static_cast<double>(first) + 2);
}

// Segments per thread in the pipeline: one being sieved and one waiting to be taken back.
constexpr std::size_t SEGMENTS_PER_THREAD = 2;
// The shortest segment offered once the segments out are expected to hold the rest of the
// list: should they not, the list goes on in steps of this size.
constexpr std::size_t SHORTEST_LATE_SEGMENT = 64;

// One list on the ordered pipeline: segments prepared in order, each sieved from its first
// number by any judge, their primes handed to the sink in order. The sieving primes past the
// table's square are sieved on here, by the main thread, while no segment is out.
class SegmentList final : public OrderedWork {
 public:
  SegmentList(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
              double& listedCount, double requestedCount, const WorkerPool& pool,
              std::size_t longestWords)
      : sink_(sink),
        longestWords_(longestWords),
        sieving_(&table),
        next_(static_cast<std::uint64_t>(candidateValue)),
        listedCount_(listedCount),
        requestedCount_(requestedCount),
        segments_(new SieveSegment[orderedSlotCount(pool, SEGMENTS_PER_THREAD)]),
        expected_(orderedSlotCount(pool, SEGMENTS_PER_THREAD)) {
    for (std::size_t judge = 0; judge < pool.judgeCount(); ++judge) {
      sieves_.push_back(std::make_unique<SegmentSieve>(table, next_));
    }
  }

  bool prepare(std::size_t slot, OrderedList& list) override {
    const double wanted = requestedCount_ - listedCount_ - expectedOut_;
    const std::size_t words = wanted > 0 ? wordsFor(wanted, next_, longestWords_)
                                         : std::min(SHORTEST_LATE_SEGMENT, longestWords_);
    const std::uint64_t last = next_ + 2 * (64 * words - 1);
    if (sieving_->bound * sieving_->bound <= last) {
      // Sieving primes enough for this segment, while no judge reads the table.
      list.judgeEverythingOut();
      sieving_ = &sievingPrimesUpTo(last);
    }
    SieveSegment& segment = segments_[slot];
    segment.first = next_;
    segment.wordCount = words;
    expected_[slot] = primesIn(words, next_);
    expectedOut_ += expected_[slot];
    next_ = last + 2;
    return true;
  }

  void judge(std::size_t judge, std::size_t slot, const std::atomic<bool>&) override {
    SieveSegment& segment = segments_[slot];
    SegmentSieve& sieve = *sieves_[judge];
    sieve.restart(*sieving_, segment.first);
    sieve.sieveNext(segment, segment.wordCount);
  }

  // About the segments of full length that the primes still wanted take.
  std::uint64_t usefulItems() const override {
    return windowFor((requestedCount_ - listedCount_) / primesIn(longestWords_, next_));
  }

  bool takeBack(std::size_t slot) override {
    expectedOut_ -= expected_[slot];
    return forEachPrime(segments_[slot], [this](std::uint64_t prime) {
      listedCount_ += 1;
      return sink_.takeSmallPrime(listedCount_, static_cast<double>(prime)) &&
             listedCount_ != requestedCount_;
    });
  }

 private:
  // The table sieved on so far that every prime up to the square root of `last` is in it.
  const SmallPrimeTable& sievingPrimesUpTo(std::uint64_t last) {
    if (sieving_ != &extended_) extended_ = *sieving_;
    while (extended_.bound * extended_.bound <= last) {
      const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(last)));
      extendSmallPrimes(extended_,
                        std::min(SMALL_PRIME_CEILING, std::max(root + 2, 2 * extended_.bound)));
    }
    return extended_;
  }

  PrimeSink& sink_;
  const std::size_t longestWords_;
  const SmallPrimeTable* sieving_;
  SmallPrimeTable extended_;
  std::uint64_t next_;  // the first odd number of the next segment
  double& listedCount_;
  const double requestedCount_;
  std::unique_ptr<SieveSegment[]> segments_;           // one a slot
  std::vector<double> expected_;                       // the primes each slot's segment should hold
  double expectedOut_ = 0;                             // those of every segment out
  std::vector<std::unique_ptr<SegmentSieve>> sieves_;  // one a judge
};

// Sieves the next segment on this thread and hands its primes over; false once the list is
// over.
bool listNextSegment(PrimeSink& sink, SegmentSieve& sieve, SieveSegment& segment,
                     double& listedCount, double requestedCount, std::size_t longestWords) {
  sieve.sieveNext(segment, wordsFor(requestedCount - listedCount, sieve.next(), longestWords));
  return forEachPrime(segment, [&](std::uint64_t prime) {
    listedCount += 1;
    return sink.takeSmallPrime(listedCount, static_cast<double>(prime)) &&
           listedCount != requestedCount;
  });
}

}  // namespace

void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount, double requestedCount,
                 WorkerPool& workers, const SmallPrimeTable& table,
                 std::size_t longestSegmentWords) {
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  PRIMI_ASSERT(longestSegmentWords >= 1 && longestSegmentWords <= SEGMENT_WORDS);
  if (listedCount == requestedCount) return;
  // The first segment, sized to the list, on this thread: a list it holds starts no thread.
  SegmentSieve sieve(table, static_cast<std::uint64_t>(candidateValue));
  const auto segment = std::make_unique<SieveSegment>();
  for (;;) {
    if (!listNextSegment(sink, sieve, *segment, listedCount, requestedCount, longestSegmentWords)) {
      return;
    }
    if (workers.workerCount() > 0) break;
  }
  SegmentList list(sink, table, static_cast<double>(sieve.next()), listedCount, requestedCount,
                   workers, longestSegmentWords);
  runOrdered(workers, list, SEGMENTS_PER_THREAD);
}

}  // namespace primi
