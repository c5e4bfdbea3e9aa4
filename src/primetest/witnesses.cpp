// Drawing the 25 witnesses of a candidate from the clock seed, and loading one for its trial.
#include "primetest/witnesses.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "checks.hpp"
#include "limits.hpp"

namespace primi {

namespace {

constexpr int MAX_WITNESS_DIGITS = 14;

// Powers of ten up to 10^14, all exact in a double; a table, since the draw looks one up for
// every attempt of every candidate and a loop of multiplications is a chain of 14 latencies.
constexpr std::array<double, MAX_WITNESS_DIGITS + 1> POWERS_OF_TEN = [] {
  std::array<double, MAX_WITNESS_DIGITS + 1> powers{};
  double value = 1;
  for (double& power : powers) {
    power = value;
    value *= 10;
  }
  return powers;
}();

constexpr double powerOfTen(int exponent) {
  return POWERS_OF_TEN[static_cast<std::size_t>(exponent)];
}

// Decimal digits of a witness (2 .. 10^14 - 1).
int decimalDigits(double value) {
  int digits = 1;
  while (digits < MAX_WITNESS_DIGITS && value >= powerOfTen(digits)) ++digits;
  return digits;
}

// Writes the limbs of a witness into slots 0..top of value.
void writeWitnessLimbs(DecimalLimbs& value, double witness, int top, double limbBase) {
  double rest = witness;
  for (int i = 0; i <= top; ++i) {
    const double quotient = std::floor(rest / limbBase);
    value[i] = rest - quotient * limbBase;
    rest = quotient;
  }
  PRIMI_ASSERT(rest == 0);
  value.top = top;
}

}  // namespace

void drawWitnesses(WitnessSlots& witnesses, WitnessSlots& witnessDigits, RandomGenerator& generator,
                   float clockReading) {
  const double witnessSeed = static_cast<double>(clockReading);
  int i = 1;
  while (i <= WITNESS_COUNT) {
    // Every attempt reseeds with the same value; the low 8 bits of the state, which the
    // reseed keeps and every step moves on, make each attempt start from a new state.
    reseedRandom(generator, witnessSeed);
    // A float in [0, 1) times 15 is exact in a double, and so is its floor.
    const double digits = std::floor(static_cast<double>(nextRandom(generator)) * 15);
    witnessDigits[i] = digits;
    if (digits == 0) continue;
    const double witness = std::floor(static_cast<double>(nextRandom(generator)) *
                                      powerOfTen(static_cast<int>(digits)));
    witnesses[i] = witness;
    if (witness < 2) continue;
    ++i;
  }
}

void skipWitnesses(SkippedDraws& skips, RandomGenerator& generator, float clockReading) {
  const std::uint32_t seedBits = reseedBits(static_cast<double>(clockReading));
  if (seedBits != skips.seedBits) {
    skips.seedBits = seedBits;
    skips.known.fill(false);
  }
  const std::uint32_t start = generator.randomState & 0xFF;
  if (!skips.known[start]) {
    RandomGenerator drawing = generator;
    drawWitnesses(skips.witnesses, skips.witnessDigits, drawing, clockReading);
    skips.stateAfter[start] = drawing.randomState;
    skips.known[start] = true;
  }
  generator.randomState = skips.stateAfter[start];
}

void loadWitness(DecimalLimbs& accumulator, DecimalLimbs& powerChain, double witness, int limbWidth,
                 double limbBase) {
  PRIMI_ASSERT(witness >= 2 && witness < powerOfTen(MAX_WITNESS_DIGITS));
  const int digits = decimalDigits(witness);
  int top = digits / limbWidth;
  if (digits % limbWidth == 0) --top;

  // Loaded unreduced: for a candidate of 13 or 14 digits the witness can exceed it.
  writeWitnessLimbs(accumulator, witness, top, limbBase);
  writeWitnessLimbs(powerChain, witness, top, limbBase);
}

}  // namespace primi
