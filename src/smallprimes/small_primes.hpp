// The table of small primes shared by both searches: the odd primes below a bound.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace primi {

// The program's bound: its primes reach just past 10^6, so the table alone holds every sieving
// prime the small search needs below 2^40 (about 1.0995 * 10^12); its largest prime is 1048573.
inline constexpr std::uint64_t SMALL_PRIME_BOUND = std::uint64_t{1} << 20;
// Primes are kept in 32 bits and below 2^31, so that they also convert as signed integers.
inline constexpr std::uint64_t SMALL_PRIME_CEILING = std::uint64_t{1} << 31;

// Every odd prime below bound, rising: the primes a sieve wrote, or the list compiled into the
// program, which is read where it lies (its pages come from the program file, not zeroed
// memory to be written: a fresh page costs more than a microsecond here).
struct SmallPrimeTable {
  std::vector<std::uint32_t> sieved{3};     // 3, 5, 7, 11, ... when compiled is empty
  std::span<const std::uint32_t> compiled;  // the compiled list, or empty
  std::uint64_t bound = 5;

  std::span<const std::uint32_t> primes() const {
    return compiled.empty() ? std::span<const std::uint32_t>(sieved) : compiled;
  }
};

// Makes the table hold every odd prime below newBound (at most SMALL_PRIME_CEILING): a
// segmented sieve of Eratosthenes over the odd numbers from the old bound, crossing off the
// multiples of the primes the table already holds (a compiled list is copied out first).
void extendSmallPrimes(SmallPrimeTable& table, std::uint64_t newBound);

// A table of the odd primes below bound.
SmallPrimeTable sieveSmallPrimes(std::uint64_t bound);

// The program's table, primes below SMALL_PRIME_BOUND: the compiled list, which never changes,
// so any thread may read it.
const SmallPrimeTable& smallPrimeTable();

}  // namespace primi
