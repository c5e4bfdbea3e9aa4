// The strong-probable-prime verdict: normalisation, acceptance tests, squaring loop, 25 trials.
#include "primetest/verdict.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "checks.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limbs/montgomery.hpp"
#include "limbs/top_limb.hpp"
#include "limits.hpp"
#include "primetest/exponentiate.hpp"
#include "primetest/lane_power.hpp"
#include "primetest/witnesses.hpp"

namespace primi {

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
  // Neither 1 nor N - 1 can hold unless limb 0 fits one of them.
  if (a0 != 1 && a0 != nMinusOne0) return false;
  if (accumulator.top == 0 && a0 == 1) return true;
  if (accumulator.top != candidate.top) return false;
  if (!upperLimbsMatchCandidate(accumulator, candidate, accumulator.top)) return false;
  return a0 == nMinusOne0;
}

// Squares x modulo N up to s times, in Montgomery form; passes as soon as a square is N - 1,
// that is as soon as its Montgomery form is that of N - 1. A square congruent to 1 does not end
// the loop: the witness then fails after the last turn.
bool passesBySquaring(MontgomeryLimbs& power, int twoExponent, const MontgomeryModulus& mod) {
  DecimalLimbs residue;
  for (int r = 1; r <= twoExponent; ++r) {
    montgomerySquare(mod, power, power);
    residueOf(mod, power, residue);
    if (residue == mod.minusOneForm) return true;
  }
  return false;
}

// x = 0 or x = N: the witness is a multiple of every prime factor of N. For a prime N that is a
// multiple of N itself (13- and 14-digit witnesses can be), which says nothing about N; failing
// it would call a prime composite, so such a witness counts as passed.
bool congruentToZero(const DecimalLimbs& accumulator, const DecimalLimbs& candidate) {
  const double a0 = accumulator[0];
  if (a0 != 0 && a0 != candidate[0]) return false;
  const bool zero = a0 == 0;
  for (int i = candidate.top; i >= 1; --i) {
    if (accumulator[i] != (zero ? 0 : candidate[i])) return false;
  }
  return true;
}

// With x = a^d mod N in the accumulator and its Montgomery form in power: normalised, accepted at
// once, or passed in the squaring loop.
bool powerPasses(PrimeTestState& test, const CandidateLimbs& limbs, MontgomeryLimbs& power) {
  const DecimalLimbs& candidate = limbs.candidate;
  normaliseAccumulator(test.accumulator, candidate, limbs.limbBase);
  if (acceptsAtOnce(test.accumulator, candidate)) return true;
  if (congruentToZero(test.accumulator, candidate)) return true;
  return passesBySquaring(power, test.twoExponent, test.montgomery);
}

bool givenUp(const std::atomic<bool>* giveUp) {
  return giveUp != nullptr && giveUp->load(std::memory_order_relaxed);
}

}  // namespace

bool witnessPasses(PrimeTestState& test, const CandidateLimbs& limbs, int witness,
                   const std::atomic<bool>* giveUp) {
  PRIMI_ASSERT(witness >= 1 && witness <= WITNESS_COUNT);
  test.witnessIndex = witness;
  loadWitness(test.accumulator, test.powerChain, test.witnesses[test.witnessIndex], limbs.limbWidth,
              limbs.limbBase);
  MontgomeryLimbs power;
  exponentiate(test.accumulator, power, test.exponentBits, test.montgomery, giveUp);
  if (givenUp(giveUp)) return false;
  return powerPasses(test, limbs, power);
}

bool witnessesPass(PrimeTestState& test, const CandidateLimbs& limbs, int first, int count,
                   const std::atomic<bool>* giveUp) {
  PRIMI_ASSERT(first >= 1 && count >= 1 && count <= LANE_COUNT);
  PRIMI_ASSERT(first + count - 1 <= WITNESS_COUNT);
  // For d = 1 a trial leaves the witness unreduced in the accumulator (exponentiate): those, and
  // a batch of one, go one at a time.
  if (count == 1 || test.exponentBits.top == 0) {
    for (int witness = first; witness < first + count; ++witness) {
      clearAccumulator(test.accumulator, limbs.candidate);
      if (!witnessPasses(test, limbs, witness, giveUp)) return false;
    }
    return true;
  }
  const MontgomeryModulus& mod = test.montgomery;
  std::array<const MontgomeryModulus*, LANE_COUNT> same;
  same.fill(&mod);
  LaneModulus lanes;
  setUpLaneModulus(lanes, same);
  // Each witness reduced and in Montgomery form, as exponentiate makes it; the lanes past the
  // batch repeat its first witness, their results unread.
  LaneLimbs bases;
  MontgomeryLimbs firstBase;
  for (int r = 0; r < count; ++r) {
    clearAccumulator(test.accumulator, limbs.candidate);
    loadWitness(test.accumulator, test.powerChain, test.witnesses[first + r], limbs.limbWidth,
                limbs.limbBase);
    DecimalLimbs witness{};
    for (int i = 0; i <= test.accumulator.top; ++i) witness[i] = test.accumulator[i];
    witness.top = test.accumulator.top;
    reduceToResidue(mod, witness);
    MontgomeryLimbs base;
    toMontgomery(mod, witness, base);
    copyLaneIn(lanes, base, r, bases);
    if (r == 0) firstBase = base;
  }
  for (int r = count; r < LANE_COUNT; ++r) copyLaneIn(lanes, firstBase, r, bases);
  if (givenUp(giveUp)) return false;
  LaneLimbs powers;
  laneWindowPower(lanes, bases, ExponentView{test.exponentBits.data(), test.exponentBits.top},
                  powers);
  if (givenUp(giveUp)) return false;
  // The verdicts in witness order: the first that fails is the trial the candidate ends at.
  for (int r = 0; r < count; ++r) {
    test.witnessIndex = first + r;
    MontgomeryLimbs power;
    copyLaneOut(lanes, powers, r, power);
    fromMontgomery(mod, power, test.accumulator);
    if (!powerPasses(test, limbs, power)) return false;
  }
  return true;
}

void firstWitnessesPass(const std::array<PrimeTestState*, LANE_COUNT>& tests,
                        const std::array<const CandidateLimbs*, LANE_COUNT>& limbs, int count,
                        std::array<bool, LANE_COUNT>& passed, const std::atomic<bool>* giveUp) {
  PRIMI_ASSERT(count >= 1 && count <= LANE_COUNT);
  passed.fill(false);
  // The candidates still to try in lanes, in order; the others are settled here.
  std::array<int, LANE_COUNT> waiting{};
  int waitingCount = 0;
  for (int r = 0; r < count; ++r) {
    PrimeTestState& test = *tests[static_cast<std::size_t>(r)];
    const CandidateLimbs& candidate = *limbs[static_cast<std::size_t>(r)];
    test.witnessIndex = 0;
    if (!test.montgomery.ready) continue;
    if (test.exponentBits.top == 0) {
      // d = 1 leaves the witness unreduced (exponentiate): alone.
      clearAccumulator(test.accumulator, candidate.candidate);
      passed[static_cast<std::size_t>(r)] = witnessPasses(test, candidate, 1, giveUp);
      continue;
    }
    waiting[static_cast<std::size_t>(waitingCount++)] = r;
  }
  // One power for the waiting candidates of each limb count, the first one's count first.
  while (waitingCount > 0) {
    const int limbCount = tests[static_cast<std::size_t>(waiting[0])]->montgomery.limbs;
    std::array<int, LANE_COUNT> group{};
    int groupCount = 0;
    int kept = 0;
    for (int k = 0; k < waitingCount; ++k) {
      const int r = waiting[static_cast<std::size_t>(k)];
      if (tests[static_cast<std::size_t>(r)]->montgomery.limbs == limbCount) {
        group[static_cast<std::size_t>(groupCount++)] = r;
      } else {
        waiting[static_cast<std::size_t>(kept++)] = r;
      }
    }
    waitingCount = kept;
    if (givenUp(giveUp)) return;
    if (groupCount == 1) {
      const int r = group[0];
      PrimeTestState& test = *tests[static_cast<std::size_t>(r)];
      clearAccumulator(test.accumulator, limbs[static_cast<std::size_t>(r)]->candidate);
      passed[static_cast<std::size_t>(r)] =
          witnessPasses(test, *limbs[static_cast<std::size_t>(r)], 1, giveUp);
      continue;
    }
    // The lanes past the group repeat its first candidate, their results unread.
    std::array<const MontgomeryModulus*, LANE_COUNT> mods{};
    std::array<ExponentView, LANE_COUNT> exponents{};
    for (int lane = 0; lane < LANE_COUNT; ++lane) {
      const PrimeTestState& test = *tests[static_cast<std::size_t>(
          group[static_cast<std::size_t>(lane < groupCount ? lane : 0)])];
      mods[static_cast<std::size_t>(lane)] = &test.montgomery;
      exponents[static_cast<std::size_t>(lane)] =
          ExponentView{test.exponentBits.data(), test.exponentBits.top};
    }
    LaneModulus lanes;
    setUpLaneModulus(lanes, mods);
    // Each witness reduced and in Montgomery form of its own modulus, as exponentiate makes it.
    LaneLimbs bases;
    MontgomeryLimbs firstBase;
    for (int lane = 0; lane < groupCount; ++lane) {
      const int r = group[static_cast<std::size_t>(lane)];
      PrimeTestState& test = *tests[static_cast<std::size_t>(r)];
      const CandidateLimbs& candidate = *limbs[static_cast<std::size_t>(r)];
      clearAccumulator(test.accumulator, candidate.candidate);
      loadWitness(test.accumulator, test.powerChain, test.witnesses[1], candidate.limbWidth,
                  candidate.limbBase);
      DecimalLimbs witness{};
      for (int i = 0; i <= test.accumulator.top; ++i) witness[i] = test.accumulator[i];
      witness.top = test.accumulator.top;
      reduceToResidue(test.montgomery, witness);
      MontgomeryLimbs base;
      toMontgomery(test.montgomery, witness, base);
      copyLaneIn(lanes, base, lane, bases);
      if (lane == 0) firstBase = base;
    }
    for (int lane = groupCount; lane < LANE_COUNT; ++lane)
      copyLaneIn(lanes, firstBase, lane, bases);
    if (givenUp(giveUp)) return;
    LaneLimbs powers;
    laneFixedWindowPower(lanes, bases, exponents, powers);
    if (givenUp(giveUp)) return;
    for (int lane = 0; lane < groupCount; ++lane) {
      const int r = group[static_cast<std::size_t>(lane)];
      PrimeTestState& test = *tests[static_cast<std::size_t>(r)];
      test.witnessIndex = 1;
      MontgomeryLimbs power;
      copyLaneOut(lanes, powers, lane, power);
      fromMontgomery(test.montgomery, power, test.accumulator);
      passed[static_cast<std::size_t>(r)] =
          powerPasses(test, *limbs[static_cast<std::size_t>(r)], power);
    }
  }
}

void normaliseAccumulator(DecimalLimbs& accumulator, const DecimalLimbs& candidate,
                          double limbBase) {
  const int cT = candidate.top;
  int differing = cT;
  while (differing > 0 && accumulator[differing] == candidate[differing]) --differing;
  // A value below 2N needs at most one subtraction; an accumulator equal to N stays N.
  if (accumulator[differing] > candidate[differing]) {
    for (int i = 0; i <= cT; ++i) {
      accumulator[i] -= candidate[i];
      if (accumulator[i] < 0) {
        PRIMI_ASSERT(i < cT);
        accumulator[i] += limbBase;
        accumulator[i + 1] -= 1;
      }
    }
  }
  accumulator.top = findTopLimb(accumulator, cT, accumulator.top);
}

void clearAccumulator(DecimalLimbs& accumulator, const DecimalLimbs& candidate) {
  for (int i = 0; i <= candidate.top; ++i) accumulator[i] = 0;
}

namespace {

// The trials in slot order; `abandoned` is asked before each one.
template <typename Abandoned>
std::optional<CandidateVerdict> tryWitnesses(PrimeTestState& test, const CandidateLimbs& limbs,
                                             Abandoned abandoned) {
  test.witnessIndex = 0;
  // A first candidate can end in 5 (a typed value ending in 4); with at least 13 digits it is
  // composite, and it has no Montgomery form, being a multiple of a factor of the base.
  if (!test.montgomery.ready) return CandidateVerdict::composite;
  // The first witness alone (most candidates fail it), the others as batches of the lanes.
  for (int witness = 1; witness <= WITNESS_COUNT;) {
    if (abandoned()) return std::nullopt;
    const int count = witness == 1 ? 1 : std::min(LANE_COUNT, WITNESS_COUNT + 1 - witness);
    if (!witnessesPass(test, limbs, witness, count)) return CandidateVerdict::composite;
    witness += count;
  }
  return CandidateVerdict::probablePrime;
}

}  // namespace

CandidateVerdict testCandidate(PrimeTestState& test, const CandidateLimbs& limbs) {
  return *tryWitnesses(test, limbs, [] { return false; });
}

std::optional<CandidateVerdict> testCandidate(PrimeTestState& test, const CandidateLimbs& limbs,
                                              const std::atomic<bool>& abandon) {
  return tryWitnesses(test, limbs, [&] { return abandon.load(std::memory_order_relaxed); });
}

}  // namespace primi
