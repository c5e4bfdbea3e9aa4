// Split of N - 1 into 2^s * d, and the listing of d's bits for the exponentiation.
#include "primetest/exponent.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "limits.hpp"

namespace primi {

namespace {

// 32-bit words for the binary form of a number of up to 251 digits (834 bits).
constexpr int BINARY_WORDS = 32;
using BinaryWords = std::array<std::uint32_t, BINARY_WORDS>;

// floor(x / 2) of an integer 0 <= x < 2^52: x / 2 is exact and lies on a whole or a half, so
// x / 2 - 1/4 is never half way between two integers and rounds to the floor. No call of floor,
// which plain x86-64 makes a library call.
double halfFloor(double x) {
  return nearestInteger(x * 0.5 - 0.25);
}

// Halves v in place, limb by limb from its top; returns the bit shifted out.
double halveLimbs(DecimalLimbs& v, double limbBase) {
  double rem = 0;
  for (int i = v.top; i >= 0; --i) {
    const double x = rem * limbBase + v[i];  // below 2 * limbBase
    v[i] = halfFloor(x);
    rem = x - 2 * v[i];
  }
  return rem;
}

bool isOdd(double value) {
  return value - 2 * halfFloor(value) == 1;
}

// v in binary, 32 bits a word, lowest first, by Horner's rule from its top limb: each step
// multiplies the words by the limb base (below 2^24) and adds a limb, so every word times the
// base plus the carry stays below 2^56 and the carry out of the top word below 2^24. Returns
// the number of words, the top one non-zero (0 words for the value 0).
int binaryWordsOf(const DecimalLimbs& v, double limbBase, BinaryWords& words) {
  const auto base = static_cast<std::uint64_t>(limbBase);
  int count = 0;
  for (int i = v.top; i >= 0; --i) {
    auto carry = static_cast<std::uint64_t>(v[i]);
    for (int w = 0; w < count; ++w) {
      const std::uint64_t t = words[static_cast<std::size_t>(w)] * base + carry;
      words[static_cast<std::size_t>(w)] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) {
      PRIMI_ASSERT(count < BINARY_WORDS);
      words[static_cast<std::size_t>(count++)] = static_cast<std::uint32_t>(carry);
    }
  }
  return count;
}

// Exact floor(log2 N) of a number with a non-zero top limb. A logarithm of the number's double
// value can come out one too low next to a power of two, and the halving loop it bounds would
// then stop short; the binary form counts the bits.
int exactFloorLog2(const DecimalLimbs& n, double limbBase) {
  BinaryWords words{};
  const int count = binaryWordsOf(n, limbBase, words);
  PRIMI_ASSERT(count >= 1);
  return 32 * (count - 1) + std::bit_width(words[static_cast<std::size_t>(count - 1)]) - 1;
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
  // Lowest bit first, out of d's binary form (Horner's rule over its limbs, some 36 x 27 word
  // steps at 250 digits) instead of one halving pass over the limbs per bit.
  BinaryWords words{};
  binaryWordsOf(oddPart, limbBase, words);
  for (int j = 0; j <= bound; ++j) {
    exponentBits[j] = (words[static_cast<std::size_t>(j / 32)] >> (j % 32)) & 1U;
  }
  // d is below 2^(bound + 1).
  for (int j = bound + 1; j < 32 * BINARY_WORDS; ++j) {
    PRIMI_ASSERT(((words[static_cast<std::size_t>(j / 32)] >> (j % 32)) & 1U) == 0);
  }

  // An estimate one too high lists a 0 as the top bit.
  exponentBits.top = exponentBits[bound] == 0 ? bound - 1 : bound;
  PRIMI_ASSERT(exponentBits[exponentBits.top] == 1);
}

void prepareExponent(PrimeTestState& test, const CandidateLimbs& limbs) {
  test.twoExponent = splitOffTwos(test.oddPart, limbs.candidate, limbs.limbBase);
  listExponentBits(test.exponentBits, test.oddPart, limbs.limbWidth, limbs.limbBase);
}

}  // namespace primi
