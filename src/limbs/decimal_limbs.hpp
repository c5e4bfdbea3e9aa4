// DecimalLimbs: a non-negative integer in base 10^limbWidth, one limb per double slot, with the
// index of its most significant limb.
#pragma once

#include "limbs/slot_table.hpp"
#include "limits.hpp"

namespace primi {

// Slot 0 is the least significant limb. Each slot holds an integer; every value the limb
// arithmetic forms stays below 2^53, so doubles hold it exactly. Slots above top take no part
// in the value; top may lie above the most significant non-zero limb when the slots between
// are 0.
struct DecimalLimbs : SlotTable<LIMB_SLOTS> {
  int top = 0;

  bool operator==(const DecimalLimbs&) const = default;
};

}  // namespace primi
