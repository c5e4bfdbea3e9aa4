// Conversions between the candidate's decimal text and its limbs.
#pragma once

#include <string>
#include <string_view>

#include "limbs/decimal_limbs.hpp"

namespace primi {

// Cuts the text into groups of limbWidth digits from the right: writes the limbs of candidate
// and its top. The slots above the top are left alone (zero after setUpCandidateLimbs clears them).
void splitCandidateText(DecimalLimbs& candidate, std::string_view candidateText, int limbWidth);

// After limb 0 was raised: carries through the limbs (possibly raising candidate.top by one)
// and rewrites candidateText from them, reusing its storage.
void rebuildCandidateText(std::string& candidateText, DecimalLimbs& candidate, int limbWidth,
                          double limbBase);

// The two halves of rebuildCandidateText, for a caller that needs the text of only some of
// the candidates it steps through: the carry, then the text from the limbs.
void carryCandidateLimbs(DecimalLimbs& candidate, double limbBase);
void writeCandidateText(std::string& candidateText, const DecimalLimbs& candidate, int limbWidth);

// The number of decimal digits of the carried candidate, the length of its text.
int candidateDigitCount(const DecimalLimbs& candidate, int limbWidth);

}  // namespace primi
