// GMP oracle for limb numbers: conversions between DecimalLimbs and mpz_class, and failure
// texts. Linked by the tests and the benchmarks.
#pragma once

#include <gmpxx.h>

#include <string>

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_state.hpp"

namespace primi::test {

// The value of slots 0..top in base limbBase (slots may lie outside 0..limbBase-1).
mpz_class limbsToMpz(const DecimalLimbs& t, int top, double limbBase);
// The value of slots 0..t.top.
mpz_class limbsToMpz(const DecimalLimbs& t, double limbBase);

// Writes v (>= 0) as limbs of base limbBase, zeroes every slot above, sets t.top to the index
// of the most significant limb (0 for v = 0) and returns it.
int mpzToLimbs(DecimalLimbs& t, const mpz_class& v, double limbBase);

// The candidate held in limbs, as GMP sees it.
mpz_class candidateMpz(const CandidateLimbs& limbs);

// The first slot that breaks the shape of a limb number with top index top: a slot 0..top
// outside 0..limbBase-1 or a non-zero slot above top; -1 when there is none.
int misplacedLimb(const DecimalLimbs& t, int top, double limbBase);

// Slots 0..top as text, slot 0 first, for failure messages: "1444, 7600000, 0, 1000".
std::string limbsText(const DecimalLimbs& t, int top);

}  // namespace primi::test
