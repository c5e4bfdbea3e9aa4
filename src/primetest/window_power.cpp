// A power in Montgomery form by a sliding window over the exponent's bits: the odd powers
// x, x^3, .., x^(2^w - 1) are made first, then each window of up to w bits that starts and ends
// with a 1 costs one product, and every bit one square. For the 830 bits of a 250-digit
// candidate's exponent that is some 170 products instead of 415.
#include "primetest/window_power.hpp"

#include <array>
#include <cstddef>

#include "checks.hpp"

namespace primi {

int slidingWindowWidth(int bitCount) {
  if (bitCount <= 80) return 3;
  if (bitCount <= 240) return 4;
  return MAX_WINDOW;
}

void windowPower(const MontgomeryModulus& mod, const MontgomeryLimbs& x, const double* bits,
                 int topBit, MontgomeryLimbs& result, const std::atomic<bool>* giveUp) {
  PRIMI_ASSERT(&result != &x);
  PRIMI_ASSERT(topBit >= 0 && bits[topBit] == 1);
  const int width = slidingWindowWidth(topBit + 1);

  // oddPowers[k] = x^(2k + 1).
  std::array<MontgomeryLimbs, std::size_t{1} << (MAX_WINDOW - 1)> oddPowers;
  const int tableSize = 1 << (width - 1);
  oddPowers[0] = x;
  if (tableSize > 1) {
    MontgomeryLimbs xSquared;
    montgomerySquare(mod, x, xSquared);
    for (int k = 1; k < tableSize; ++k) {
      montgomeryMultiply(mod, oddPowers[static_cast<std::size_t>(k - 1)], xSquared,
                         oddPowers[static_cast<std::size_t>(k)]);
    }
  }

  bool started = false;
  int i = topBit;
  while (i >= 0) {
    // Asked between windows, a few products apart: a list that has ended stops a trial at once.
    if (started && giveUp != nullptr && giveUp->load(std::memory_order_relaxed)) return;
    if (bits[i] == 0) {
      montgomerySquare(mod, result, result);
      --i;
      continue;
    }
    // The window i..low: at most `width` bits, ending in a 1.
    int low = i - width + 1 < 0 ? 0 : i - width + 1;
    while (bits[low] == 0) ++low;
    int value = 0;
    for (int j = i; j >= low; --j) value = 2 * value + (bits[j] != 0 ? 1 : 0);
    const auto& power = oddPowers[static_cast<std::size_t>(value >> 1)];
    if (!started) {
      result = power;
      started = true;
    } else {
      for (int j = i; j >= low; --j) montgomerySquare(mod, result, result);
      montgomeryMultiply(mod, result, power, result);
    }
    i = low - 1;
  }
}

}  // namespace primi
