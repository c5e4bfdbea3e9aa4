// GMP oracle for limb numbers: conversions between DecimalLimbs and mpz_class, and a candidate
// set up from its decimal text the way the large search's set-up pass does it.
#pragma once

#include <gmpxx.h>

#include <string>
#include <string_view>

#include "limbs/decimal_limbs.hpp"
#include "limbs/limb_tables.hpp"

namespace primi::test {

// The value of slots 0..top in base limbBase (slots may lie outside 0..limbBase-1).
mpz_class limbsToMpz(const DecimalLimbs& t, int top, double limbBase);

// Writes v (>= 0) as limbs of base limbBase, zeroes every slot above, returns the top index
// (0 for v = 0).
int mpzToLimbs(const mpz_class& v, DecimalLimbs& t, double limbBase);

// chooseLimbWidth, clearWorkTables and splitCandidateText on the given digits.
void setUpCandidate(LimbTables& tables, std::string_view candidateText);

// The candidate held in tables, as GMP sees it.
mpz_class candidateMpz(const LimbTables& tables);

// The first slot that breaks the shape of a limb number with top index top: a slot 0..top
// outside 0..limbBase-1 or a non-zero slot above top; -1 when there is none.
int misplacedLimb(const DecimalLimbs& t, int top, double limbBase);

// Slots 0..top as text, slot 0 first, for failure messages: "1444, 7600000, 0, 1000".
std::string limbsText(const DecimalLimbs& t, int top);

}  // namespace primi::test
