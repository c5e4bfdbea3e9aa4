// Exact floors of integer quotients in double precision, by a multiplication with a rounded
// reciprocal instead of a division and std::floor (a library call on x86-64 without SSE4.1).
#pragma once

#include <cfloat>
#include <cmath>

#include "checks.hpp"

namespace primi {

// 1.5 x 2^52. For |v| < 2^51 the sum v + ROUNDING_SHIFT lies in [2^52, 2^53), where doubles
// are spaced 1 apart, so that addition rounds v to the nearest integer.
inline constexpr double ROUNDING_SHIFT = 6755399441055744.0;
// Every integer quotient taken here has a dividend (or a quotient) of magnitude at most 2^50.
inline constexpr double EXACT_QUOTIENT_LIMIT = 1125899906842624.0;
// 2^51: every sum the vector kernels round with ROUNDING_SHIFT stays below it in size, so that
// it is an exact integer whatever the order of its additions and its rounding is exact.
inline constexpr double EXACT_SUM_LIMIT = 2251799813685248.0;

// The nearest integer to v, |v| < 2^51.
inline double nearestInteger(double v) {
#if FLT_EVAL_METHOD == 0
  return (v + ROUNDING_SHIFT) - ROUNDING_SHIFT;
#else
  // Wider intermediates would keep the fraction; no rounding trick there.
  return std::nearbyint(v);
#endif
}

// A divisor d (an integer, at least 1) with what the quotients by it need.
struct ExactDivisor {
  double divisor;
  double reciprocal;  // 1 / d, rounded
  double halfBelow;   // (d - 1) / 2
};

inline ExactDivisor exactDivisor(double d) {
  return ExactDivisor{d, 1 / d, (d - 1) / 2};
}

// floor(x / d) for an integer x with |x| <= 2^50, exact with no correction and no branch:
// x - (d - 1) / 2 lies at least 1/(2d) inside the interval of dividends whose rounded quotient
// by d is that floor, and the rounded product with the reciprocal is off by less than
// |x| 2^-52 / d < 1/(2d). Negative x included.
inline double floorQuotient(double x, const ExactDivisor& d) {
  PRIMI_ASSERT(std::fabs(x) <= EXACT_QUOTIENT_LIMIT);
  return nearestInteger((x - d.halfBelow) * d.reciprocal);
}

// floor(x / d) for an integer x with |x / d| <= 2^50 (x itself may approach 2^53): the rounded
// product with the reciprocal is within 1/4 of x / d, so its nearest integer is the floor or
// one above it, and the sign of the remainder tells which.
inline double floorQuotientOfLarge(double x, const ExactDivisor& d) {
  PRIMI_ASSERT(std::fabs(x * d.reciprocal) <= EXACT_QUOTIENT_LIMIT);
  const double q = nearestInteger(x * d.reciprocal);
  const double remainder = x - q * d.divisor;
  PRIMI_ASSERT(remainder >= -d.divisor && remainder < d.divisor);
  return remainder < 0 ? q - 1 : q;
}

}  // namespace primi
