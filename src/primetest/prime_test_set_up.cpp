// The probable-prime test's part of the large search's set-up pass.
#include "primetest/prime_test_set_up.hpp"

#include <cmath>

#include "limbs/montgomery.hpp"
#include "limits.hpp"
#include "primetest/exponent.hpp"
#include "primetest/witnesses.hpp"

namespace primi {

void clearTestTables(PrimeTestState& test) {
  for (int i = 0; i < CLEARED_EXPONENT_BITS; ++i) test.exponentBits[i] = 0;
  test.oddPart.slots.fill(0);
  test.powerChain.slots.fill(0);
  test.accumulator.slots.fill(0);
  test.accumulator.top = 0;
  test.powerChain.top = 0;
}

void prepareTrials(PrimeTestState& test, const CandidateLimbs& limbs) {
  prepareExponent(test, limbs);
  // Every candidate but a first one ending in 5 is coprime to the base 10^width.
  const double last = limbs.candidate[0];
  if (last - 5 * std::floor(last / 5) == 0) {
    test.montgomery.ready = false;
  } else {
    setUpMontgomery(test.montgomery, limbs.candidate, limbs.limbBase);
  }
}

void setUpPrimeTest(PrimeTestState& test, RandomGenerator& generator, const CandidateLimbs& limbs,
                    float clockReading) {
  clearTestTables(test);
  drawWitnesses(test.witnesses, test.witnessDigits, generator, clockReading);
  prepareTrials(test, limbs);
}

}  // namespace primi
