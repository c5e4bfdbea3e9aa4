// Named limits of the program, each with the reason for its value.
#pragma once

#include <cstddef>

namespace primi {

// Width of the console: the fit rule and the wrap are stated for 80 columns.
inline constexpr int CONSOLE_WIDTH = 80;
// Longest answer line the line reader accepts, in characters.
inline constexpr std::size_t INPUT_LINE_MAX = 255;

// Longest line of the input of "primi -" that is taken: room for two starts of the longest
// kind with every option many times over. A line that reaches it is refused as too long.
inline constexpr std::size_t BATCH_LINE_MAX = 4096;

// Longest starting text the dialogue accepts.
inline constexpr int MAX_START_DIGITS = 250;
// Longest starting text searched by trial division; longer texts go to the large search.
inline constexpr int SMALL_SEARCH_MAX_DIGITS = 12;

// Slots of a limb table: more than the 96 limbs (top index 95) of the largest square, that of
// a 251-digit candidate in 5-digit limbs. Kept small, since every table of every worker is
// touched (and so mapped into memory) at the start of a run.
inline constexpr int LIMB_SLOTS = 128;
// Slots of the exponent bit table: d of a 251-digit candidate has at most 830 bits, and the
// bit listing writes one slot above d's top bit, so indices 0..830 hold every case.
inline constexpr int EXPONENT_BIT_SLOTS = 831;
// Slots of the witness tables; slots 1..WITNESS_COUNT are used.
inline constexpr int WITNESS_SLOTS = 51;
// Witnesses a candidate must pass to be reported as prime.
inline constexpr int WITNESS_COUNT = 25;

// Most worker threads --threads takes: more only cost memory, the lists are the same.
inline constexpr std::size_t MAX_THREADS = 1024;

}  // namespace primi
