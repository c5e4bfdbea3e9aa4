// The odd primes below 2^20 as compiled into the program: the gaps between them, one character
// each (see small_prime_list.cpp).
#pragma once

#include <cstddef>

namespace primi {

// The primes 3 = p0 < p1 < ... < p82023 = 1048573: p(i+1) = p(i) + 2 * (SMALL_PRIME_GAPS[i] - 34).
inline constexpr std::size_t SMALL_PRIME_GAP_COUNT = 82023;
inline constexpr int SMALL_PRIME_GAP_OFFSET = 34;
extern const char SMALL_PRIME_GAPS[SMALL_PRIME_GAP_COUNT + 1];

}  // namespace primi
