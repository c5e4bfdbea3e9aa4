// Clearing the work tables of the large search.
#pragma once

#include "limbs/limb_tables.hpp"

namespace primi {

// Start of every set-up pass: zeroes the limb tables and slots 0..500 of exponentBits, empties
// limbTexts and sets the top indices to 0. oddPartWork, the higher exponent bits and the
// witness tables are left alone: every slot of them that is read later is written first.
void clearWorkTables(LimbTables& tables);

// End of a large list: every table of the large search, the witness tables included, goes back
// to zero and every text to empty.
void clearAllTables(LimbTables& tables);

}  // namespace primi
