// witness^d modulo the candidate by right-to-left square and multiply.
#include "primetest/exponentiate.hpp"

#include <cstddef>

#include "limbs/multiply.hpp"
#include "limbs/reduce.hpp"

namespace primi {

void exponentiate(LimbTables& tables, const PrimeTestState& state) {
  const double base = tables.limbBase;
  const Modulus modulus{tables.candidate, tables.candidateTop, base};
  const int lastBit = state.exponentTopBit;

  // Bit 0 of d is 1: the accumulator already holds the witness a = a^1. No top-limb search is
  // made here; the top indices follow rules that keep them at or above the real tops.
  for (int i = 1; i <= lastBit; ++i) {
    // powerChain = a^(2^i): square, reduce in the square buffer, move back.
    const int chainTopBefore = tables.powerChainTop;
    multiplyLimbs(tables.squareBuffer, tables.powerChain, chainTopBefore, tables.powerChain,
                  chainTopBefore, base);
    int squareTop = 2 * chainTopBefore + 1;
    if (tables.squareBuffer[static_cast<std::size_t>(squareTop)] == 0) --squareTop;
    const int shift = reduceModCandidate(tables.squareBuffer, squareTop, modulus);
    moveLimbs(tables.squareBuffer, tables.powerChain, tables.candidateTop);
    tables.accumulatorTop = chainTopBefore;
    tables.powerChainTop = shift;

    if (tables.exponentBits[static_cast<std::size_t>(i)] != 0) {
      // accumulator = accumulator x powerChain, the power chain as the row operand.
      multiplyLimbs(tables.productBuffer, tables.powerChain, tables.powerChainTop,
                    tables.accumulator, tables.accumulatorTop, base);
      int productTop = tables.powerChainTop + tables.accumulatorTop + 1;
      if (tables.productBuffer[static_cast<std::size_t>(productTop)] == 0) --productTop;
      moveLimbs(tables.productBuffer, tables.accumulator, productTop);
      reduceModCandidate(tables.accumulator, productTop, modulus);
    }
  }
}

}  // namespace primi
