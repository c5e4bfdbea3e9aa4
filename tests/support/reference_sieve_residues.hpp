// The sieve's residues as the program first took them, kept as the reference for its fast ones:
// a chunk of primes at a time, Horner over the candidate's limbs one limb a step, each step
// reduced in doubles by the reciprocal with one correction. The fast residues must leave exactly
// the entries of nextMultiple that this one writes.
#pragma once

#include "largesearch/small_factor_sieve.hpp"
#include "limbs/decimal_limbs.hpp"

namespace primi::test {

// Writes the entries firstPrime .. endPrime - 1 of sieve.nextMultiple, as takeResidues does.
void referenceTakeResidues(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
                           int firstPrime, int endPrime);

}  // namespace primi::test
