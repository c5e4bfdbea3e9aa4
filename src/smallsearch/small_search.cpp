// Trial division of every odd candidate by the odd primes up to its square root, in doubles.
#include "smallsearch/small_search.hpp"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "checks.hpp"

#if defined(__SSE2__) && !defined(PRIMI_PORTABLE_KERNELS)
#include <emmintrin.h>
#endif

namespace primi {

namespace {

// Every value stays an integer below 2^53, where the division test is exact.
[[maybe_unused]] constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;

// 2^52: for 0 <= q < 2^52, (q + 2^52) - 2^52 is q rounded to an integer, so it equals q
// exactly when q is whole; the same test as floor(q) == q, without a call to floor. Every
// quotient here is at most trialCandidate / 3 < 2^53 / 3.
constexpr double WHOLE_TEST_SHIFT = 4503599627370496.0;

bool isWhole(double q) {
#if FLT_EVAL_METHOD == 0
  return (q + WHOLE_TEST_SHIFT) - WHOLE_TEST_SHIFT == q;
#else
  return std::floor(q) == q;  // wider intermediates would keep the fraction
#endif
}

// True when no prime of `primes` up to divisorLimit divides the odd trialCandidate; `primes`
// holds every odd prime up to divisorLimit, rising. A composite number has a prime divisor up
// to its square root, so this is the answer of every odd divisor. With SSE2 the divisions are
// made four at a time (two per instruction) in rising order: a block holding a divisor ends the
// candidate, as its first divisor would, and the divisions past it in the block change nothing.
// The primes the blocks leave are tried one at a time.
bool hasNoPrimeDivisor(double trialCandidate, double divisorLimit,
                       std::span<const std::uint32_t> primes) {
  const auto limit = static_cast<std::uint32_t>(divisorLimit);
  const std::uint32_t* prime = primes.data();
  const std::uint32_t* const end = prime + primes.size();
#if defined(__SSE2__) && !defined(PRIMI_PORTABLE_KERNELS)
  const __m128d candidate = _mm_set1_pd(trialCandidate);
  const __m128d shift = _mm_set1_pd(WHOLE_TEST_SHIFT);
  for (; end - prime >= 4 && prime[3] <= limit; prime += 4) {
    // Every prime is below 2^31, so the signed conversion is exact.
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prime));
    const __m128d low = _mm_cvtepi32_pd(four);
    const __m128d high = _mm_cvtepi32_pd(_mm_srli_si128(four, 8));
    // isWhole on every lane.
    const __m128d lowQuotients = _mm_div_pd(candidate, low);
    const __m128d highQuotients = _mm_div_pd(candidate, high);
    const __m128d lowWhole =
        _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(lowQuotients, shift), shift), lowQuotients);
    const __m128d highWhole =
        _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(highQuotients, shift), shift), highQuotients);
    if (_mm_movemask_pd(_mm_or_pd(lowWhole, highWhole)) != 0) return false;
  }
#endif
  for (; prime != end && *prime <= limit; ++prime) {
    if (isWhole(trialCandidate / static_cast<double>(*prime))) return false;
  }
  return true;
}

// The divisors for candidates up to `last`: `divisors` itself while its bound is enough, from
// then on `extended`, a copy sieved on (twice as far at each time).
const SmallPrimeTable* divisorsUpTo(double last, const SmallPrimeTable* divisors,
                                    const SmallPrimeTable& table, SmallPrimeTable& extended) {
  const double divisorLimit = std::floor(std::sqrt(last));
  if (divisorLimit < static_cast<double>(divisors->bound)) return divisors;
  if (divisors == &table) extended = table;
  const auto needed = static_cast<std::uint64_t>(divisorLimit) + 1;
  extendSmallPrimes(extended, std::min(SMALL_PRIME_CEILING, std::max(needed, 2 * extended.bound)));
  return &extended;
}

// A run of consecutive odd candidates, judged by one worker: bit k of `primes` tells whether
// first + 2k is prime.
struct CandidateRun {
  double first = 0;
  int length = 0;
  std::uint64_t primes = 0;
};
constexpr int MAX_RUN_LENGTH = 64;

// Runs per worker in the ring: a run holding a prime can cost far more than its neighbours, but
// every run ahead of the last line is work thrown away.
constexpr std::size_t RUN_SLOTS_PER_WORKER = 8;

// About 2^15 divisions per run. A prime near n costs the pi(sqrt(n)), about 2 sqrt(n) / ln(n),
// primes up to its square root, and one odd number in ln(n) / 2 is prime: so short runs high
// up, where a prime is dear, and long runs low down, where a candidate costs less than handing
// it over.
int runLength(double first) {
  const double logarithm = std::log(first + 2);
  const double perCandidate = 4 * std::sqrt(first) / (logarithm * logarithm);
  const double length = 32768 / perCandidate;
  return length >= MAX_RUN_LENGTH ? MAX_RUN_LENGTH : length < 1 ? 1 : static_cast<int>(length);
}

// The runs of the ring and the divisors they are judged with; the main thread changes the
// divisors only while no run is out with a worker.
class RunRing final : public RingWork {
 public:
  explicit RunRing(std::size_t slotCount) : runs_(slotCount) {}
  CandidateRun& run(std::size_t slot) { return runs_[slot]; }
  const SmallPrimeTable* divisors = nullptr;

  void judge(std::size_t, std::size_t slot, const std::atomic<bool>& abandon) override {
    CandidateRun& run = runs_[slot];
    std::uint64_t primes = 0;
    for (int k = 0; k < run.length; ++k) {
      if (abandon.load(std::memory_order_relaxed)) break;
      const double candidate = run.first + 2 * k;
      if (hasNoPrimeDivisor(candidate, std::floor(std::sqrt(candidate)), divisors->primes())) {
        primes |= std::uint64_t{1} << k;
      }
    }
    run.primes = primes;
  }

 private:
  std::vector<CandidateRun> runs_;
};

}  // namespace

void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount) {
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  // After the line for 2 with a request of one prime, that line is the whole list.
  if (listedCount == requestedCount) return;
  // The divisors: the table, until a candidate's square root reaches its bound; from then on a
  // copy of it that is sieved on as far as the candidates need (twice as far at each time).
  const SmallPrimeTable* divisors = &table;
  SmallPrimeTable extended;
  double trialCandidate = candidateValue - 2;
  for (;;) {
    listedCount += 1;
    for (;;) {
      trialCandidate += 2;
      PRIMI_ASSERT(trialCandidate < EXACT_INTEGER_LIMIT);
      divisors = divisorsUpTo(trialCandidate, divisors, table, extended);
      const double divisorLimit = std::floor(std::sqrt(trialCandidate));
      if (hasNoPrimeDivisor(trialCandidate, divisorLimit, divisors->primes())) break;
    }
    if (!sink.takeSmallPrime(listedCount, trialCandidate)) return;
    if (listedCount == requestedCount) return;
  }
}

void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount,
                 double requestedCount) {
  smallSearch(sink, smallPrimeTable(), candidateValue, listedCount, requestedCount);
}

void smallSearch(PrimeSink& sink, const SmallPrimeTable& table, double candidateValue,
                 double& listedCount, double requestedCount, WorkerPool& workers) {
  if (workers.workerCount() == 0) {
    smallSearch(sink, table, candidateValue, listedCount, requestedCount);
    return;
  }
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  if (listedCount == requestedCount) return;
  // A few allocations per list, none per candidate.
  const std::size_t slots = workers.workerCount() * RUN_SLOTS_PER_WORKER;
  RunRing ring(slots);
  SmallPrimeTable extended;
  ring.divisors = &table;
  workers.beginList(ring, slots);
  double nextCandidate = candidateValue;
  std::uint64_t offered = 0;
  std::uint64_t next = 0;  // the oldest run not yet taken back
  // Runs handed over ahead of the oldest: the slots of the workers started so far.
  std::uint64_t window = RUN_SLOTS_PER_WORKER * workers.runningCount();
  for (;;) {
    // Every run judged in order is taken back at once and its primes handed over; then the ring is
    // topped up by one run, and this thread waits only when the ring is full.
    if (next < offered && workers.isJudged(next)) {
      const CandidateRun& judged = ring.run(next % slots);
      workers.takeBack(next);
      ++next;
      for (int k = 0; k < judged.length; ++k) {
        if ((judged.primes >> k & 1) == 0) continue;
        listedCount += 1;
        if (!sink.takeSmallPrime(listedCount, judged.first + 2 * k) ||
            listedCount == requestedCount) {
          workers.endList();
          return;
        }
      }
      continue;
    }
    if (offered == next + window) {
      // The workers are behind: one more of them, or wait for the oldest run.
      if (workers.addWorker()) {
        window += RUN_SLOTS_PER_WORKER;
      } else {
        workers.waitJudged(next);
      }
      continue;
    }
    CandidateRun& run = ring.run(offered % slots);
    run.first = nextCandidate;
    run.length = runLength(nextCandidate);
    nextCandidate += 2 * run.length;
    PRIMI_ASSERT(nextCandidate < EXACT_INTEGER_LIMIT);
    const double last = nextCandidate - 2;
    if (std::floor(std::sqrt(last)) >= static_cast<double>(ring.divisors->bound)) {
      // More divisors, far up only: every run out with a worker is judged first.
      for (std::uint64_t out = next; out < offered; ++out) workers.waitJudged(out);
      ring.divisors = divisorsUpTo(last, ring.divisors, table, extended);
    }
    workers.offer();
    ++offered;
  }
}

void smallSearch(PrimeSink& sink, double candidateValue, double& listedCount, double requestedCount,
                 WorkerPool& workers) {
  smallSearch(sink, smallPrimeTable(), candidateValue, listedCount, requestedCount, workers);
}

}  // namespace primi
