// The program's own pseudo-random generator: a 24-bit linear congruential generator.
#pragma once

#include <cstdint>

namespace primi {

struct RandomGenerator {
  std::uint32_t randomState = 327680;  // 0x050000 at program start; lives for the whole run
};

// randomState = (randomState * 0xFD43FD + 0xC39EC3) mod 2^24; returns randomState / 2^24.
float nextRandom(RandomGenerator& generator);

// Bits 8..23 of randomState become the XOR of the two most significant 16-bit words of x's
// IEEE representation; bits 0..7 stay, so reseeding with one value does not restart the sequence.
void reseedRandom(RandomGenerator& generator, double x);

}  // namespace primi
