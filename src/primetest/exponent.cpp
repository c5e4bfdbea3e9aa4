// Split of N - 1 into 2^s * d, and the listing of d's bits for the exponentiation.
#include "primetest/exponent.hpp"

#include <cmath>
#include <cstddef>

#include "checks.hpp"
#include "limits.hpp"

namespace primi {

namespace {

// Halves v (top index top) in place, limb by limb from the top; returns the bit shifted out.
double halveLimbs(DecimalLimbs& v, int top, double limbBase) {
  double rem = 0;
  for (int i = top; i >= 0; --i) {
    const auto slot = static_cast<std::size_t>(i);
    const double x = rem * limbBase + v[slot];  // below 2 * limbBase
    v[slot] = std::floor(x / 2);
    rem = x - 2 * v[slot];
  }
  return rem;
}

bool isOdd(double value) {
  return value - 2 * std::floor(value / 2) == 1;
}

// Exact floor(log2 N) of a number of at least one limb with a non-zero top limb. A logarithm of
// the number's double value can come out one too low next to a power of two, and the halving
// loop it bounds would then stop short; so the bits are counted, 16 at a time.
int exactFloorLog2(const DecimalLimbs& n, int top, double limbBase) {
  constexpr double CHUNK = 65536;  // 2^16: rem * limbBase + limb stays far below 2^53
  DecimalLimbs rest;               // only slots 0..top are used
  for (int i = 0; i <= top; ++i) rest[static_cast<std::size_t>(i)] = n[static_cast<std::size_t>(i)];
  int log2 = 0;
  while (top > 0 || rest[0] >= CHUNK) {
    double rem = 0;
    for (int i = top; i >= 0; --i) {
      const auto slot = static_cast<std::size_t>(i);
      const double x = rem * limbBase + rest[slot];
      rest[slot] = std::floor(x / CHUNK);
      rem = x - CHUNK * rest[slot];
    }
    while (top > 0 && rest[static_cast<std::size_t>(top)] == 0) --top;
    log2 += 16;
  }
  PRIMI_ASSERT(rest[0] >= 1);
  for (double v = rest[0]; v >= 2; v = std::floor(v / 2)) ++log2;
  return log2;
}

}  // namespace

void prepareExponent(LimbTables& tables, PrimeTestState& state) {
  const double base = tables.limbBase;
  const int cT = tables.candidateTop;
  PRIMI_ASSERT(cT >= 1 && tables.candidate[static_cast<std::size_t>(cT)] >= 1);
  PRIMI_ASSERT(isOdd(tables.candidate[0]));

  // N - 1: the candidate is odd, so only limb 0 changes and no borrow arises.
  for (int i = cT; i >= 1; --i) {
    tables.oddPart[static_cast<std::size_t>(i)] = tables.candidate[static_cast<std::size_t>(i)];
  }
  tables.oddPart[0] = tables.candidate[0] - 1;

  // Split off the factors 2, one halving per factor. s never exceeds floor(log2 N).
  const int halvingBound = exactFloorLog2(tables.candidate, cT, base);
  tables.oddPartTop = cT;
  bool oddFound = false;
  for (int j = 1; j <= halvingBound; ++j) {
    const double rem = halveLimbs(tables.oddPart, tables.oddPartTop, base);
    // One halving empties at most the top limb; the one below then holds at least base / 2.
    if (tables.oddPartTop > 0 && tables.oddPart[static_cast<std::size_t>(tables.oddPartTop)] == 0) {
      --tables.oddPartTop;
    }
    if (isOdd(rem * base + tables.oddPart[0])) {
      state.twoExponent = j;
      oddFound = true;
      break;
    }
  }
  PRIMI_ASSERT(oddFound);
  (void)oddFound;

  const int top = tables.oddPartTop;
  for (int i = top; i >= 0; --i) {
    tables.oddPartWork[static_cast<std::size_t>(i)] = tables.oddPart[static_cast<std::size_t>(i)];
  }

  // d's top bit from its two top limbs plus one: at most one too high, never too low in exact
  // arithmetic.
  if (top == 0) {
    state.oddPartEstimate = tables.oddPart[0];
  } else {
    const double high = tables.oddPart[static_cast<std::size_t>(top)] * base +
                        tables.oddPart[static_cast<std::size_t>(top - 1)] + 1;
    state.oddPartEstimate = std::pow(10.0, (top - 1) * tables.limbWidth) * high;
  }
  state.exponentTopBit =
      static_cast<int>(std::floor(std::log(state.oddPartEstimate) / std::log(2.0)));

  // List the bits of d, lowest first, consuming the copy.
  const int bound = state.exponentTopBit;
  PRIMI_ASSERT(bound >= 0 && static_cast<std::size_t>(bound) < EXPONENT_BIT_SLOTS);
  for (int j = 0; j <= bound; ++j) {
    tables.exponentBits[static_cast<std::size_t>(j)] = halveLimbs(tables.oddPartWork, top, base);
  }
  for (int i = 0; i <= top; ++i) PRIMI_ASSERT(tables.oddPartWork[static_cast<std::size_t>(i)] == 0);

  // An estimate one too high lists a 0 as the top bit.
  if (tables.exponentBits[static_cast<std::size_t>(state.exponentTopBit)] == 0) {
    --state.exponentTopBit;
  }
  PRIMI_ASSERT(tables.exponentBits[static_cast<std::size_t>(state.exponentTopBit)] == 1);
}

}  // namespace primi
