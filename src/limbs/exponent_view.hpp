// The bits of an exponent as the powers read them, without the table that holds them.
#pragma once

namespace primi {

// Bit j of the exponent in bits[j] (0 or 1) for j = 0..topBit, bits[topBit] = 1.
struct ExponentView {
  const double* bits = nullptr;
  int topBit = 0;
};

}  // namespace primi
