// witness^d modulo the candidate by right-to-left square and multiply.
#include "primetest/exponentiate.hpp"

#include "limbs/multiply.hpp"
#include "limbs/reduce.hpp"

namespace primi {

void exponentiate(DecimalLimbs& accumulator, DecimalLimbs& powerChain, LimbBuffers& buffers,
                  const ExponentBits& exponentBits, const DecimalLimbs& candidate,
                  double limbBase) {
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

}  // namespace primi
