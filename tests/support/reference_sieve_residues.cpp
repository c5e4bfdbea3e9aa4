// The sieve's residues as the program first took them.
#include "support/reference_sieve_residues.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "checks.hpp"

namespace primi::test {

namespace {

// Primes per chunk of the residue computation.
constexpr int RESIDUE_CHUNK = 256;
// 2^52: for 0 <= v < 2^51, (v + 2^52) - 2^52 is v rounded to the nearest integer.
constexpr double ROUNDING_SHIFT = 4503599627370496.0;

double nearestInteger(double v) {
#if FLT_EVAL_METHOD == 0
  return (v + ROUNDING_SHIFT) - ROUNDING_SHIFT;
#else
  return std::nearbyint(v);  // wider intermediates would keep the fraction
#endif
}

}  // namespace

void referenceTakeResidues(SmallFactorSieve& sieve, const DecimalLimbs& candidate, double limbBase,
                           int firstPrime, int endPrime) {
  PRIMI_ASSERT(firstPrime >= 0 && firstPrime <= endPrime && endPrime <= sieve.primeCount);
  const SmallPrimeTable& table = *sieve.table;
  // The residues of a chunk of primes at a time, limb by limb from the top: r = r * limbBase +
  // limb, reduced. Every value is an integer below 2^20 * 10^7 + 10^7 < 2^44, so exact; the
  // quotient by the reciprocal is within 2^-9 of the true one, so its nearest integer leaves a
  // remainder in (-p, p), and one correction brings it into [0, p).
  std::array<double, RESIDUE_CHUNK> prime{};
  std::array<double, RESIDUE_CHUNK> reciprocal{};
  std::array<double, RESIDUE_CHUNK> residue{};
  for (int first = firstPrime; first < endPrime; first += RESIDUE_CHUNK) {
    const int count = std::min(RESIDUE_CHUNK, endPrime - first);
    for (int j = 0; j < count; ++j) {
      prime[j] = table.primes()[static_cast<std::size_t>(first + j)];
      reciprocal[j] = 1 / prime[j];
      residue[j] = 0;
    }
    for (int i = candidate.top; i >= 0; --i) {
      const double limb = candidate[i];
      for (int j = 0; j < count; ++j) {
        const double x = residue[j] * limbBase + limb;
        const double q = nearestInteger(x * reciprocal[j]);
        const double r = x - q * prime[j];
        const double correction = r < 0 ? prime[j] : 0.0;
        residue[j] = r + correction;
      }
    }
    for (int j = 0; j < count; ++j) {
      const auto p = static_cast<std::uint32_t>(prime[j]);
      const auto r = static_cast<std::uint32_t>(residue[j]);
      PRIMI_ASSERT(r < p);
      // The first odd number candidate + 2m that p divides: 2m = -r modulo p. Stored as if the
      // block before this one had just been sieved.
      const std::uint32_t t = r == 0 ? 0 : p - r;
      sieve.nextMultiple[static_cast<std::size_t>(first + j)] = t % 2 == 0 ? t / 2 : (t + p) / 2;
    }
  }
}

}  // namespace primi::test
