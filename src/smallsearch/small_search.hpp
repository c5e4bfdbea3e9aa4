// Trial-division search for starting texts of up to 12 characters.
#pragma once

#include "console/console.hpp"

namespace primi {

// Lists primes from the odd candidateValue (at least 3) by trial division in doubles, numbering
// them after listedCount, until listedCount equals requestedCount (a whole number of at least 1).
void smallSearch(Console& console, double candidateValue, double& listedCount,
                 double requestedCount);

}  // namespace primi
