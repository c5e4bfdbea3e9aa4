// The pre-sieved pattern: which odd numbers 3, 5, 7, 11 and 13 leave alone, a segment's first
// state, so that only the larger sieving primes cross off one multiple at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace primi {

// The primes the pattern holds, and the period of their multiples over the odd numbers.
inline constexpr std::array<std::uint32_t, 5> PATTERN_PRIMES{3, 5, 7, 11, 13};
inline constexpr std::uint64_t PATTERN_PERIOD = 3 * 5 * 7 * 11 * 13;

// Words of the longest run that fillPresieved writes.
inline constexpr std::size_t PATTERN_MAX_RUN_WORDS = 4096;

// Writes `wordCount` words (at most PATTERN_MAX_RUN_WORDS) for the odd numbers from the odd
// `first` on: bit i of the run stands for first + 2i, and is clear when a pattern prime divides
// that number and is not the number itself.
void fillPresieved(std::uint64_t* words, std::size_t wordCount, std::uint64_t first);

}  // namespace primi
