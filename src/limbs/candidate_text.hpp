// Conversions between the candidate's decimal text and its limbs.
#pragma once

#include <string>
#include <string_view>

#include "limbs/limb_tables.hpp"

namespace primi {

// Cuts the text into groups of limbWidth digits from the right: writes limbTexts, candidate
// and candidateTop. Needs digitCount and limbWidth from chooseLimbWidth.
void splitCandidateText(LimbTables& tables, std::string_view candidateText);

// After limb 0 was raised: carries through the limbs (possibly raising candidateTop by one),
// writes limbTexts and rewrites candidateText, reusing its storage.
void rebuildCandidateText(LimbTables& tables, std::string& candidateText);

}  // namespace primi
