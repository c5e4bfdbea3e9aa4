// The work tables of the large search and their top indices: allocated once, rewritten for
// every candidate by the set-up pass.
#pragma once

#include <array>
#include <string>

#include "limbs/decimal_limbs.hpp"
#include "limits.hpp"

namespace primi {

struct LimbTables {
  DecimalLimbs candidate{};    // the candidate N
  DecimalLimbs oddPart{};      // N - 1, halved in place to its odd part d
  DecimalLimbs oddPartWork{};  // copy of d consumed while d's bits are listed
  std::array<double, EXPONENT_BIT_SLOTS> exponentBits{};  // bit j of d in slot j
  DecimalLimbs powerChain{};                        // witness^(2^j) mod N during the exponentiation
  DecimalLimbs accumulator{};                       // the running result x
  DecimalLimbs squareBuffer{};                      // a square before its reduction
  DecimalLimbs productBuffer{};                     // accumulator x powerChain before its reduction
  std::array<std::string, LIMB_SLOTS> limbTexts{};  // the digit group of each limb
  std::array<double, WITNESS_SLOTS> witnesses{};    // slots 1..25: the drawn witnesses
  std::array<double, WITNESS_SLOTS> witnessDigits{};  // slots 1..25: their drawn lengths

  int candidateTop = 0;
  int accumulatorTop = 0;
  int powerChainTop = 0;
  int squareBufferTop = 0;
  int productBufferTop = 0;
  int oddPartTop = 0;

  double digitCount = 0;  // characters of the candidate text, counted by chooseLimbWidth
  double limbWidth = 0;   // 5, 6 or 7
  double limbBase = 0;    // 10^limbWidth
};

}  // namespace primi
