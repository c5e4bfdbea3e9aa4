// What the probable-prime test owns for the candidate under test: the witnesses, the split of
// N - 1, the bits of d, the accumulator and the power chain. Rewritten for every candidate by the
// set-up pass.
#pragma once

#include "limbs/decimal_limbs.hpp"
#include "limbs/montgomery.hpp"
#include "limbs/slot_table.hpp"
#include "limits.hpp"

namespace primi {

// Slots 1..WITNESS_COUNT are used.
using WitnessSlots = SlotTable<WITNESS_SLOTS>;

// Bit j of d in slot j, each 0 or 1; top is exponentTopBit, the index of d's most significant
// 1 bit.
struct ExponentBits : SlotTable<EXPONENT_BIT_SLOTS> {
  int top = 0;

  bool operator==(const ExponentBits&) const = default;
};

struct PrimeTestState {
  WitnessSlots witnesses;        // the drawn witnesses
  WitnessSlots witnessDigits;    // the decimal length drawn for each witness
  DecimalLimbs oddPart;          // N - 1, halved in place to its odd part d
  int twoExponent = 0;           // s in N - 1 = 2^s * d
  ExponentBits exponentBits;     // the bits of d
  DecimalLimbs powerChain;       // witness^(2^j) mod N during the exponentiation
  DecimalLimbs accumulator;      // the running result x
  int witnessIndex = 0;          // witness under trial, 0..25
  MontgomeryModulus montgomery;  // the candidate as the Montgomery products need it
};

}  // namespace primi
