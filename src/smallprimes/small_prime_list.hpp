// The odd primes below 2^20 as compiled into the program (small_prime_list.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace primi {

// 3, 5, 7, ..., 1048573: pi(2^20) = 82025 primes, without 2.
inline constexpr std::size_t SMALL_PRIME_COUNT = 82024;
extern const std::array<std::uint32_t, SMALL_PRIME_COUNT> COMPILED_SMALL_PRIMES;

}  // namespace primi
