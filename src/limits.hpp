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
// Longest starting text searched by the small search (a sieve in integers below 2^53); longer
// texts go to the large search.
inline constexpr int SMALL_SEARCH_MAX_DIGITS = 12;

// Slots of a limb table: more than the 96 limbs (top index 95) of the largest square, that of
// a 251-digit candidate in 5-digit limbs. Kept small, since every table of every worker is
// touched (and so mapped into memory) at the start of a run.
inline constexpr int LIMB_SLOTS = 128;
// Slots of the exponent bit table: d of a 251-digit candidate has at most 830 bits, and the
// bit listing writes one slot above d's top bit, so indices 0..830 hold every case.
inline constexpr int EXPONENT_BIT_SLOTS = 831;
// Slots of the witness tables: witness i (counted from 1, as the draws are) in slot i; slot 0
// and the slots above WITNESS_COUNT are never read or written. 51 (indices 0..50) is the tables'
// long-standing size; nothing depends on it beyond holding slot WITNESS_COUNT.
inline constexpr int WITNESS_SLOTS = 51;
// Witnesses a candidate must pass to be reported as prime.
inline constexpr int WITNESS_COUNT = 25;
static_assert(WITNESS_COUNT < WITNESS_SLOTS);
// Bits of the exponent table that the set-up pass clears, 0..500, the long-standing width of a
// limb table. No result depends on it: the listing of d's bits writes every slot that the
// exponentiation reads (up to one above the top bit) before it is read; the clearing only spares
// a shorter d's table the upper bits of an earlier candidate.
inline constexpr int CLEARED_EXPONENT_BITS = 501;
static_assert(CLEARED_EXPONENT_BITS <= EXPONENT_BIT_SLOTS);

// Most worker threads --threads takes: more only cost memory, the lists are the same.
inline constexpr std::size_t MAX_THREADS = 1024;

}  // namespace primi
