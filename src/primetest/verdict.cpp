// The strong-probable-prime verdict: normalisation, acceptance tests, squaring loop, 25 trials.
#include "primetest/verdict.hpp"

#include <cstddef>

#include "checks.hpp"
#include "limbs/multiply.hpp"
#include "limbs/reduce.hpp"
#include "limits.hpp"
#include "primetest/exponentiate.hpp"
#include "primetest/witnesses.hpp"

namespace primi {

namespace {

// Slots 1..candidateTop of the accumulator equal the candidate's. With limb 0 one less, that
// is x = N - 1; N - 1 is never formed, since the odd candidate's limb 0 is at least 1.
bool upperLimbsMatchCandidate(const LimbTables& tables, int fromIndex) {
  for (int i = fromIndex; i >= 1; --i) {
    const auto slot = static_cast<std::size_t>(i);
    if (tables.accumulator[slot] != tables.candidate[slot]) return false;
  }
  return true;
}

// x = 1 or x = N - 1 right after the exponentiation and the normalisation.
bool acceptsAtOnce(const LimbTables& tables) {
  const double a0 = tables.accumulator[0];
  const double nMinusOne0 = tables.candidate[0] - 1;
  // Neither 1 nor N - 1 can hold unless limb 0 fits one of them.
  if (a0 != 1 && a0 != nMinusOne0) return false;
  if (tables.accumulatorTop == 0 && a0 == 1) return true;
  if (tables.accumulatorTop != tables.candidateTop) return false;
  if (!upperLimbsMatchCandidate(tables, tables.accumulatorTop)) return false;
  return a0 == nMinusOne0;
}

// Squares x modulo N up to s times; passes as soon as a square equals N - 1. A square
// congruent to 1 does not end the loop: the witness then fails after the last turn.
bool passesBySquaring(LimbTables& tables, const PrimeTestState& state) {
  const Modulus modulus{tables.candidate, tables.candidateTop, tables.limbBase};
  const double turns = state.twoExponent;
  for (double r = 1; r <= turns; ++r) {
    const int top = tables.accumulatorTop;
    multiplyLimbs(tables.squareBuffer, tables.accumulator, top, tables.accumulator, top,
                  tables.limbBase);
    const int squareTop = 2 * top + 1;  // never lowered for this square
    moveLimbs(tables.squareBuffer, tables.accumulator, squareTop);
    reduceModCandidate(tables.accumulator, squareTop, modulus);
    tables.accumulatorTop =
        findTopLimb(tables.accumulator, tables.candidateTop, tables.accumulatorTop);
    if (upperLimbsMatchCandidate(tables, tables.candidateTop) &&
        tables.accumulator[0] == tables.candidate[0] - 1) {
      return true;
    }
  }
  return false;
}

// x = 0 or x = N: the witness is a multiple of every prime factor of N. For a prime N that is a
// multiple of N itself (13- and 14-digit witnesses can be), which says nothing about N; failing
// it would call a prime composite, so such a witness counts as passed.
bool congruentToZero(const LimbTables& tables) {
  const double a0 = tables.accumulator[0];
  if (a0 != 0 && a0 != tables.candidate[0]) return false;
  const bool zero = a0 == 0;
  for (int i = tables.candidateTop; i >= 1; --i) {
    const double limb = tables.accumulator[static_cast<std::size_t>(i)];
    if (limb != (zero ? 0 : tables.candidate[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

bool witnessPasses(LimbTables& tables, PrimeTestState& state) {
  loadWitness(tables, state);
  exponentiate(tables, state);
  normaliseAccumulator(tables);
  if (acceptsAtOnce(tables)) return true;
  if (congruentToZero(tables)) return true;
  return passesBySquaring(tables, state);
}

}  // namespace

void normaliseAccumulator(LimbTables& tables) {
  const int cT = tables.candidateTop;
  const double base = tables.limbBase;
  int differing = cT;
  while (differing > 0 && tables.accumulator[static_cast<std::size_t>(differing)] ==
                              tables.candidate[static_cast<std::size_t>(differing)]) {
    --differing;
  }
  const auto slot = static_cast<std::size_t>(differing);
  // A value below 2N needs at most one subtraction; an accumulator equal to N stays N.
  if (tables.accumulator[slot] > tables.candidate[slot]) {
    for (int i = 0; i <= cT; ++i) {
      const auto s = static_cast<std::size_t>(i);
      tables.accumulator[s] -= tables.candidate[s];
      if (tables.accumulator[s] < 0) {
        PRIMI_ASSERT(i < cT);
        tables.accumulator[s] += base;
        tables.accumulator[s + 1] -= 1;
      }
    }
  }
  tables.accumulatorTop = findTopLimb(tables.accumulator, cT, tables.accumulatorTop);
}

CandidateVerdict testCandidate(LimbTables& tables, PrimeTestState& state) {
  state.witnessIndex = 0;
  while (true) {
    if (!witnessPasses(tables, state)) return CandidateVerdict::Composite;
    if (state.witnessIndex == WITNESS_COUNT) return CandidateVerdict::ProbablePrime;
    // The next witness is loaded over a cleared accumulator.
    for (int i = 0; i <= tables.candidateTop; ++i)
      tables.accumulator[static_cast<std::size_t>(i)] = 0;
  }
}

}  // namespace primi
