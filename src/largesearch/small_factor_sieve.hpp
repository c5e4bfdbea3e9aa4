// Which candidates of a list have a prime factor below a bound: a sieve of Eratosthenes over
// blocks of the odd numbers from the list's first candidate. Such a candidate is composite
// (every candidate is far above the bound), so it needs no witness trial.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "limbs/decimal_limbs.hpp"
#include "limbs/kernel_path.hpp"
#include "smallprimes/small_primes.hpp"

namespace primi {

// Odd numbers per block: 16384 integers, some 3300 candidates of the cycle.
inline constexpr int SIEVE_BLOCK_ODDS = 8192;

// Owned by the search state; rewritten by startSieve at the head of every list.
struct SmallFactorSieve {
  const SmallPrimeTable* table = nullptr;
  int primeCount = 0;  // the table's primes below the bound, the first primeCount of them
  // For the k-th prime, the index of the first odd number of the next block that it divides,
  // counted from the next block's first odd number. Left unwritten until the residues come:
  // its pages are then first touched by the threads that take them, not all by one beforehand.
  std::unique_ptr<std::uint32_t[]> nextMultiple;
  int room = 0;                                         // entries of nextMultiple
  std::array<bool, SIEVE_BLOCK_ODDS> hasSmallFactor{};  // of the current block's odd numbers
  int position = 0;  // the candidate is the current block's odd number at this index
  // The code of the residues: bestKernelPath(), set by prepareSieve; a test may set another.
  KernelPath path = KernelPath::Portable;
};

// The bound of the sieve for a list whose first candidate has `digitCount` digits: at most
// SMALL_PRIME_BOUND.
std::uint64_t sieveBoundFor(int digitCount);

// Starts a block at the odd candidate (more than bound, in limbs of limbBase) and sieves it by
// the table's primes below bound; the residues of the candidate are taken from its limbs.
void startSieve(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                const DecimalLimbs& candidate, double limbBase);

// startSieve in three steps, so that the residues of disjoint ranges of primes can be taken by
// several threads at once: prepareSieve (the table, the bound, the room, a first block with no
// mark), takeResidues for every prime index from 0 to primeCount once, then sieveFirstBlock;
// or, in place of the last step, markFirstBlock for each range once its residues are in.
void prepareSieve(SmallFactorSieve& sieve, const SmallPrimeTable& table, std::uint64_t bound,
                  const DecimalLimbs& candidate, double limbBase);
// Writes the entries firstPrime .. endPrime - 1 of nextMultiple and reads nothing else of the
// sieve but its table and its path.
void takeResidues(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
                  int firstPrime, int endPrime);
void sieveFirstBlock(SmallFactorSieve& sieve);
// Marks the first block's odd numbers that the primes firstPrime .. endPrime - 1 divide and
// moves their entries of nextMultiple on to the next block; threads may mark disjoint ranges
// at once (a mark is an atomic store).
void markFirstBlock(SmallFactorSieve& sieve, int firstPrime, int endPrime);

// Whether a prime below the bound divides the candidate.
bool candidateHasSmallFactor(const SmallFactorSieve& sieve);

// Moves to the candidate `raise` (2 or 4) above; sieves the next block when it leaves this one.
void advanceSieve(SmallFactorSieve& sieve, int raise);

// The candidate modulo the k-th prime of the table (k < primeCount), from the sieve's state.
std::uint32_t candidateResidue(const SmallFactorSieve& sieve, int k);

}  // namespace primi
