// Split of N - 1 into 2^s * d, and the listing of d's bits for the exponentiation.
#include "primetest/exponent.hpp"

#include <cmath>

#include "checks.hpp"
#include "limits.hpp"

namespace primi {

namespace {

// Halves v in place, limb by limb from its top; returns the bit shifted out.
double halveLimbs(DecimalLimbs& v, double limbBase) {
  double rem = 0;
  for (int i = v.top; i >= 0; --i) {
    const double x = rem * limbBase + v[i];  // below 2 * limbBase
    v[i] = std::floor(x / 2);
    rem = x - 2 * v[i];
  }
  return rem;
}

bool isOdd(double value) {
  return value - 2 * std::floor(value / 2) == 1;
}

// Exact floor(log2 N) of a number of at least one limb with a non-zero top limb. A logarithm of
// the number's double value can come out one too low next to a power of two, and the halving
// loop it bounds would then stop short; so the bits are counted, 16 at a time.
int exactFloorLog2(const DecimalLimbs& n, double limbBase) {
  constexpr double CHUNK = 65536;  // 2^16: rem * limbBase + limb stays far below 2^53
  DecimalLimbs rest = n;
  int log2 = 0;
  while (rest.top > 0 || rest[0] >= CHUNK) {
    double rem = 0;
    for (int i = rest.top; i >= 0; --i) {
      const double x = rem * limbBase + rest[i];
      rest[i] = std::floor(x / CHUNK);
      rem = x - CHUNK * rest[i];
    }
    while (rest.top > 0 && rest[rest.top] == 0) --rest.top;
    log2 += 16;
  }
  PRIMI_ASSERT(rest[0] >= 1);
  for (double v = rest[0]; v >= 2; v = std::floor(v / 2)) ++log2;
  return log2;
}

}  // namespace

int splitOffTwos(DecimalLimbs& oddPart, const DecimalLimbs& candidate, double limbBase) {
  const int cT = candidate.top;
  PRIMI_ASSERT(cT >= 1 && candidate[cT] >= 1);
  PRIMI_ASSERT(isOdd(candidate[0]));

  // N - 1: the candidate is odd, so only limb 0 changes and no borrow arises.
  for (int i = cT; i >= 1; --i) oddPart[i] = candidate[i];
  oddPart[0] = candidate[0] - 1;
  oddPart.top = cT;

  // One halving per factor 2. s never exceeds floor(log2 N).
  const int halvingBound = exactFloorLog2(candidate, limbBase);
  for (int j = 1; j <= halvingBound; ++j) {
    const double rem = halveLimbs(oddPart, limbBase);
    // One halving empties at most the top limb; the one below then holds at least base / 2.
    if (oddPart.top > 0 && oddPart[oddPart.top] == 0) --oddPart.top;
    if (isOdd(rem * limbBase + oddPart[0])) return j;
  }
  PRIMI_ASSERT(false);  // N - 1 >= 2 has a factor 2 and an odd part
  return halvingBound;
}

int estimateTopBit(const DecimalLimbs& oddPart, int limbWidth, double limbBase) {
  // d from its two top limbs plus one: at most one too high, never too low in exact arithmetic.
  const int top = oddPart.top;
  double oddPartEstimate = oddPart[0];
  if (top > 0) {
    const double high = oddPart[top] * limbBase + oddPart[top - 1] + 1;
    oddPartEstimate = std::pow(10.0, (top - 1) * limbWidth) * high;
  }
  return static_cast<int>(std::floor(std::log(oddPartEstimate) / std::log(2.0)));
}

void listExponentBits(ExponentBits& exponentBits, const DecimalLimbs& oddPart, int limbWidth,
                      double limbBase) {
  const int bound = estimateTopBit(oddPart, limbWidth, limbBase);
  PRIMI_ASSERT(bound >= 0 && bound < EXPONENT_BIT_SLOTS);
  // Lowest bit first, 16 at a time: each pass divides a copy of d by 2^16 (every x below
  // 2^16 x limbBase, far below 2^53, and the quotients by a power of two exact) and its
  // remainder holds the next 16 bits. One pass over the limbs per 16 bits instead of per bit.
  constexpr int CHUNK_BITS = 16;
  constexpr double CHUNK = 65536;
  DecimalLimbs rest = oddPart;
  for (int j = 0; j <= bound; j += CHUNK_BITS) {
    double rem = 0;
    for (int i = rest.top; i >= 0; --i) {
      const double x = rem * limbBase + rest[i];
      rest[i] = std::floor(x / CHUNK);
      rem = x - CHUNK * rest[i];
    }
    const auto chunk = static_cast<unsigned>(rem);
    for (int b = 0; b < CHUNK_BITS; ++b) {
      const double bit = (chunk >> b) & 1U;
      if (j + b <= bound) {
        exponentBits[j + b] = bit;
      } else {
        PRIMI_ASSERT(bit == 0);  // d is below 2^(bound + 1)
      }
    }
  }
  for (int i = 0; i <= rest.top; ++i) PRIMI_ASSERT(rest[i] == 0);

  // An estimate one too high lists a 0 as the top bit.
  exponentBits.top = exponentBits[bound] == 0 ? bound - 1 : bound;
  PRIMI_ASSERT(exponentBits[exponentBits.top] == 1);
}

void prepareExponent(PrimeTestState& test, const CandidateLimbs& limbs) {
  test.twoExponent = splitOffTwos(test.oddPart, limbs.candidate, limbs.limbBase);
  listExponentBits(test.exponentBits, test.oddPart, limbs.limbWidth, limbs.limbBase);
}

}  // namespace primi
