// The strong-probable-prime verdict over the 25 witnesses.
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "limbs/decimal_limbs.hpp"
#include "limbs/lane_montgomery.hpp"
#include "limbs/limb_state.hpp"
#include "primetest/prime_test_state.hpp"

namespace primi {

enum class CandidateVerdict { probablePrime, composite };

// Subtracts N once when the accumulator is greater, then finds its top index.
void normaliseAccumulator(DecimalLimbs& accumulator, const DecimalLimbs& candidate,
                          double limbBase);

// Between two witness trials: slots 0..candidate.top of the accumulator back to 0, so that the
// next witness, which writes only its own slots, is loaded over a cleared accumulator.
void clearAccumulator(DecimalLimbs& accumulator, const DecimalLimbs& candidate);

// One trial, for a candidate whose Montgomery constants are set up: loads witness `witness`
// (1..WITNESS_COUNT, which becomes test.witnessIndex), computes x = witness^d mod N, normalises
// it (x stays in the accumulator) and returns whether the witness passes, at once or in the
// squaring loop. Once *giveUp is true (when given) the trial stops within a few products and
// says false.
bool witnessPasses(PrimeTestState& test, const CandidateLimbs& limbs, int witness,
                   const std::atomic<bool>* giveUp = nullptr);

// Trials of witnesses first .. first + count - 1 (count at most LANE_COUNT) at once, in the lanes
// of one power, each judged as witnessPasses judges it: true when every one passes, else false
// with test.witnessIndex the first that fails (x of that witness in the accumulator). Once
// *giveUp is true (when given) it says false.
bool witnessesPass(PrimeTestState& test, const CandidateLimbs& limbs, int first, int count,
                   const std::atomic<bool>* giveUp = nullptr);

// Trials of witness 1 of `count` candidates (at most LANE_COUNT), candidate r in tests[r] set up
// for limbs[r], side by side in the lanes of one power with a modulus and an exponent per lane
// (one power per limb count among them), each judged as witnessPasses judges it: passed[r] says
// whether candidate r passes, with x of its witness in its accumulator. A candidate with no
// Montgomery form does not pass. Once *giveUp is true (when given) the answers are false.
void firstWitnessesPass(const std::array<PrimeTestState*, LANE_COUNT>& tests,
                        const std::array<const CandidateLimbs*, LANE_COUNT>& limbs, int count,
                        std::array<bool, LANE_COUNT>& passed,
                        const std::atomic<bool>* giveUp = nullptr);

// Tries witnesses 1..25 of test in order (the first alone, the rest in batches of the lanes); the
// first that fails makes the candidate composite.
CandidateVerdict testCandidate(PrimeTestState& test, const CandidateLimbs& limbs);

// The same trials, given up before the next one once `abandon` is true (another thread has
// found the candidate no longer needed): then empty.
std::optional<CandidateVerdict> testCandidate(PrimeTestState& test, const CandidateLimbs& limbs,
                                              const std::atomic<bool>& abandon);

}  // namespace primi
