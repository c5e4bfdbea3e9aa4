// Clearing the work tables of the large search.
#include "limbs/work_tables.hpp"

namespace primi {

void clearWorkTables(LimbTables& tables) {
  for (std::size_t i = 0; i < LIMB_SLOTS; ++i) {
    tables.exponentBits[i] = 0;
    tables.candidate[i] = 0;
    tables.oddPart[i] = 0;
    tables.powerChain[i] = 0;
    tables.productBuffer[i] = 0;
    tables.squareBuffer[i] = 0;
    tables.accumulator[i] = 0;
    tables.limbTexts[i].clear();  // keeps the string's storage for the next split
  }
  tables.candidateTop = 0;
  tables.accumulatorTop = 0;
  tables.productBufferTop = 0;
  tables.powerChainTop = 0;
  tables.squareBufferTop = 0;
}

void clearAllTables(LimbTables& tables) {
  clearWorkTables(tables);
  tables.oddPartWork.fill(0);
  tables.exponentBits.fill(0);
  tables.witnesses.fill(0);
  tables.witnessDigits.fill(0);
  tables.oddPartTop = 0;
}

}  // namespace primi
