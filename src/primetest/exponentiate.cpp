// witness^d modulo the candidate: Montgomery products with a sliding window.
#include "primetest/exponentiate.hpp"

#include "primetest/window_power.hpp"

namespace primi {

void exponentiate(DecimalLimbs& accumulator, MontgomeryLimbs& power,
                  const ExponentBits& exponentBits, const MontgomeryModulus& mod,
                  const std::atomic<bool>* giveUp) {
  // The witness can exceed a candidate of 13 or 14 digits: reduced first, from its own limbs
  // only (the slots above them may hold an earlier trial's).
  DecimalLimbs witness;
  for (int i = 0; i <= accumulator.top; ++i) witness[i] = accumulator[i];
  witness.top = accumulator.top;
  reduceToResidue(mod, witness);
  MontgomeryLimbs base;
  toMontgomery(mod, witness, base);
  if (exponentBits.top == 0) {
    power = base;
    return;
  }
  windowPower(mod, base, exponentBits.data(), exponentBits.top, power, giveUp);
  if (giveUp != nullptr && giveUp->load(std::memory_order_relaxed)) return;
  fromMontgomery(mod, power, accumulator);
}

}  // namespace primi
