// Trial division by primes, in doubles: the reference of the small search's sieve. Every odd
// candidate is divided by the odd primes up to its square root, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "smallprimes/small_primes.hpp"

namespace primi::test {

// The first `count` primes at or above the odd `first` (at least 3, below 2^53). The divisors
// are the primes of `table`, and past its bound the primes of a copy sieved on.
std::vector<std::uint64_t> referencePrimesFrom(const SmallPrimeTable& table, std::uint64_t first,
                                               std::size_t count);

// The primes in [first, last] with the odd `first`, the same way.
std::vector<std::uint64_t> referencePrimesBetween(const SmallPrimeTable& table, std::uint64_t first,
                                                  std::uint64_t last);

}  // namespace primi::test
