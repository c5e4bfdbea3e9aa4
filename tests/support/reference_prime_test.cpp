// The probable-prime test as it was before the Montgomery kernels.
#include "support/reference_prime_test.hpp"

#include "checks.hpp"
#include "limbs/reduce.hpp"
#include "limbs/top_limb.hpp"
#include "limits.hpp"
#include "primetest/witnesses.hpp"
#include "support/limb_product.hpp"

namespace primi::test {

namespace {

// Slots 1..fromIndex of the accumulator equal the candidate's. With limb 0 one less, that is
// x = N - 1; N - 1 is never formed, since the odd candidate's limb 0 is at least 1.
bool upperLimbsMatchCandidate(const DecimalLimbs& accumulator, const DecimalLimbs& candidate,
                              int fromIndex) {
  for (int i = fromIndex; i >= 1; --i) {
    if (accumulator[i] != candidate[i]) return false;
  }
  return true;
}

// x = 1 or x = N - 1 right after the exponentiation and the normalisation.
bool acceptsAtOnce(const DecimalLimbs& accumulator, const DecimalLimbs& candidate) {
  const double a0 = accumulator[0];
  const double nMinusOne0 = candidate[0] - 1;
  if (a0 != 1 && a0 != nMinusOne0) return false;
  if (accumulator.top == 0 && a0 == 1) return true;
  if (accumulator.top != candidate.top) return false;
  if (!upperLimbsMatchCandidate(accumulator, candidate, accumulator.top)) return false;
  return a0 == nMinusOne0;
}

// Squares x modulo N up to s times; passes as soon as a square equals N - 1.
bool passesBySquaring(DecimalLimbs& accumulator, DecimalLimbs& squareBuffer, int twoExponent,
                      const DecimalLimbs& candidate, double limbBase) {
  for (int r = 1; r <= twoExponent; ++r) {
    const int top = accumulator.top;
    multiplyLimbs(squareBuffer, accumulator, accumulator, limbBase);
    moveLimbs(accumulator, squareBuffer, squareBuffer.top);
    reduceModCandidate(accumulator, candidate, limbBase);
    accumulator.top = findTopLimb(accumulator, candidate.top, top);
    if (upperLimbsMatchCandidate(accumulator, candidate, candidate.top) &&
        accumulator[0] == candidate[0] - 1) {
      return true;
    }
  }
  return false;
}

// x = 0 or x = N: a witness that is a multiple of every prime factor of N passes.
bool congruentToZero(const DecimalLimbs& accumulator, const DecimalLimbs& candidate) {
  const double a0 = accumulator[0];
  if (a0 != 0 && a0 != candidate[0]) return false;
  const bool zero = a0 == 0;
  for (int i = candidate.top; i >= 1; --i) {
    if (accumulator[i] != (zero ? 0 : candidate[i])) return false;
  }
  return true;
}

}  // namespace

void referenceExponentiate(DecimalLimbs& accumulator, DecimalLimbs& powerChain,
                           LimbBuffers& buffers, const ExponentBits& exponentBits,
                           const DecimalLimbs& candidate, double limbBase) {
  DecimalLimbs& square = buffers.squareBuffer;
  DecimalLimbs& product = buffers.productBuffer;

  // Bit 0 of d is 1: the accumulator already holds the witness a = a^1. No top-limb search is
  // made here; the top indices follow rules that keep them at or above the real tops.
  for (int i = 1; i <= exponentBits.top; ++i) {
    // powerChain = a^(2^i): square, reduce in the square buffer, move back.
    const int chainTopBefore = powerChain.top;
    multiplyLimbs(square, powerChain, powerChain, limbBase);
    if (square[square.top] == 0) --square.top;
    const int shift = reduceModCandidate(square, candidate, limbBase);
    moveLimbs(powerChain, square, candidate.top);
    powerChain.top = shift;
    // The accumulator's top index is the power chain's from before the squaring.
    accumulator.top = chainTopBefore;

    if (exponentBits[i] != 0) {
      // accumulator = accumulator x powerChain, the power chain as the row operand.
      multiplyLimbs(product, powerChain, accumulator, limbBase);
      if (product[product.top] == 0) --product.top;
      moveLimbs(accumulator, product, product.top);
      reduceModCandidate(accumulator, candidate, limbBase);
      accumulator.top = chainTopBefore;
    }
  }
}

bool referenceWitnessPasses(PrimeTestState& test, LimbBuffers& buffers,
                            const CandidateLimbs& limbs) {
  const DecimalLimbs& candidate = limbs.candidate;
  ++test.witnessIndex;
  PRIMI_ASSERT(test.witnessIndex >= 1 && test.witnessIndex <= WITNESS_COUNT);
  loadWitness(test.accumulator, test.powerChain, test.witnesses[test.witnessIndex], limbs.limbWidth,
              limbs.limbBase);
  referenceExponentiate(test.accumulator, test.powerChain, buffers, test.exponentBits, candidate,
                        limbs.limbBase);
  normaliseAccumulator(test.accumulator, candidate, limbs.limbBase);
  if (acceptsAtOnce(test.accumulator, candidate)) return true;
  if (congruentToZero(test.accumulator, candidate)) return true;
  DecimalLimbs square = test.accumulator;
  return passesBySquaring(square, buffers.squareBuffer, test.twoExponent, candidate,
                          limbs.limbBase);
}

CandidateVerdict referenceTestCandidate(PrimeTestState& test, LimbBuffers& buffers,
                                        const CandidateLimbs& limbs) {
  test.witnessIndex = 0;
  while (true) {
    if (!referenceWitnessPasses(test, buffers, limbs)) return CandidateVerdict::composite;
    if (test.witnessIndex == WITNESS_COUNT) return CandidateVerdict::probablePrime;
    clearAccumulator(test.accumulator, limbs.candidate);
  }
}

}  // namespace primi::test
