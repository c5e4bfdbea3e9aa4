// Trial division of every odd candidate by 3, 5, 7, ... up to its square root, in doubles.
#include "smallsearch/small_search.hpp"

#include <cfloat>
#include <cmath>

#include "checks.hpp"
#include "texts/dialogue_texts.hpp"

#if defined(__SSE2__) && !defined(PRIMI_PLAIN_KERNELS)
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

// True when no odd divisor from 3 up to floor(sqrt(n)) divides the odd n. With SSE2 the
// divisions are made four at a time (two per instruction) in rising order: a block holding a
// divisor ends the candidate, as its first divisor would, and the divisions past it in the
// block change nothing. The divisors the blocks leave are tried one at a time.
bool hasNoOddDivisor(double trialCandidate) {
  const double divisorLimit = std::floor(std::sqrt(trialCandidate));
  double trialDivisor = 3;
#if defined(__SSE2__) && !defined(PRIMI_PLAIN_KERNELS)
  const __m128d candidate = _mm_set1_pd(trialCandidate);
  const __m128d shift = _mm_set1_pd(WHOLE_TEST_SHIFT);
  const __m128d eight = _mm_set1_pd(8);
  __m128d low = _mm_set_pd(5, 3);   // the lanes hold 3 and 5
  __m128d high = _mm_set_pd(9, 7);  // and 7 and 9
  for (; trialDivisor + 6 <= divisorLimit; trialDivisor += 8) {
    // isWhole on every lane.
    const __m128d lowQuotients = _mm_div_pd(candidate, low);
    const __m128d highQuotients = _mm_div_pd(candidate, high);
    const __m128d lowWhole =
        _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(lowQuotients, shift), shift), lowQuotients);
    const __m128d highWhole =
        _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(highQuotients, shift), shift), highQuotients);
    if (_mm_movemask_pd(_mm_or_pd(lowWhole, highWhole)) != 0) return false;
    low = _mm_add_pd(low, eight);
    high = _mm_add_pd(high, eight);
  }
#endif
  for (; trialDivisor <= divisorLimit; trialDivisor += 2) {
    if (isWhole(trialCandidate / trialDivisor)) return false;
  }
  return true;
}

}  // namespace

void smallSearch(Console& console, double candidateValue, double& listedCount,
                 double requestedCount) {
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  // After the line for 2 with a request of one prime, that line is the whole list.
  if (listedCount == requestedCount) return;
  double trialCandidate = candidateValue - 2;
  for (;;) {
    listedCount += 1;
    do {
      trialCandidate += 2;
      PRIMI_ASSERT(trialCandidate < EXACT_INTEGER_LIMIT);
    } while (!hasNoOddDivisor(trialCandidate));
    console.printNumber(listedCount, PrintEnd::Stay);
    console.printText(SMALL_PRIME_FRAME, PrintEnd::Stay);
    console.printNumber(trialCandidate, PrintEnd::Stay);
    console.printText(PRIME_MARK, PrintEnd::LineEnd);
    if (listedCount == requestedCount) return;
  }
}

}  // namespace primi
