// The candidate modulo a block of small primes at a time, in doubles, several primes a vector.
//
// Horner over groups of limbs from the top: r = r B^g + group (mod p), the group being g limbs
// of base B. Its low k limbs make one exact integer, the chunk (k = 3 for B = 10^5, 2 for 10^6
// and 10^7: below 10^15); the E limbs above it (the extra limbs) enter each multiplied by the
// power B^(k+e) mod p made once per prime, so a step is
//   x = r (B^(k+E) mod p) + chunk + sum over e of limb(k+e) (B^(k+e) mod p)
// with one reduction, r = x - round(x / p) p, where round(x / p) comes from the reciprocal.
// Residues and powers stay signed: the reduction leaves them in (-p, p) without a correction;
// the last step turns r into the sieve's index, m = -r / 2 = r (p - 1) / 2 (mod p), corrected
// into 0 .. p-1 once.
//
// Exactness, for odd p < 2^20. Say |r|, |power| <= 0.59 p. Then |x| < 0.35 p^2 + 10^15 +
// E 10^7 0.59 p, below 2^50 for E up to 18 (2^50 = 1.1259 x 10^15), and the products are
// below that too, as are B^k <= 10^15, power B < 2^43 (the next power) and r (p - 1) / 2 < 2^39
// (the index), the other values reduced: every value is an integer below 2^53, exact whatever the
// order or contraction of the operations. The reciprocal and the product x (1/p) are each within a
// relative 2^-53, so x (1/p) is within |x/p| 2^-52 < 2^50 / 3 x 2^-52 = 1/12 of x/p, its nearest
// integer q within 0.5 + 1/12, and |x - q p| <= (7/12) p < 0.59 p: the bound holds again. |x (1/p)|
// is below 2^51, so (v + 1.5 x 2^52) - 1.5 x 2^52 rounds it to an integer; an FMA there (the AVX2
// path) only rounds once where the portable path rounds twice, which may change q by one near
// a half, never the bounds or the final index.
#include "largesearch/residue_kernel.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "checks.hpp"
#include "limbs/exact_quotient.hpp"
#include "simd.hpp"

namespace primi {

namespace {

// Primes per block: their primes, reciprocals, powers and residues stay in the first-level cache.
constexpr int RESIDUE_BLOCK = 256;
// Extra limbs a step at most (the bound above allows many more, the cost model no more).
constexpr int MAX_EXTRA = 2;
// Groups at most: the candidate's limbs in groups of at least two.
constexpr int MAX_GROUPS = LIMB_SLOTS / 2 + 1;
[[maybe_unused]] constexpr double PRIME_LIMIT = 1048576.0;  // 2^20

// The candidate in groups, the top group first; limbs above the candidate's top are 0.
struct ResidueGroups {
  int count = 0;
  double chunkBase = 0;  // B^k
  double limbBase = 0;   // B
  std::array<double, MAX_GROUPS> chunk{};
  std::array<std::array<double, MAX_EXTRA>, MAX_GROUPS> extraLimb{};
};

// Limbs in a chunk: the most whose value stays below 10^15.
int chunkLimbs(double limbBase) {
  return limbBase == 100000.0 ? 3 : 2;
}

template <int EXTRA>
ResidueGroups groupLimbs(const DecimalLimbs& candidate, double limbBase) {
  ResidueGroups groups;
  const int k = chunkLimbs(limbBase);
  const int g = k + EXTRA;
  groups.limbBase = limbBase;
  groups.chunkBase = 1;
  for (int i = 0; i < k; ++i) groups.chunkBase *= limbBase;
  groups.count = (candidate.top + g) / g;
  PRIMI_ASSERT(groups.count <= MAX_GROUPS);
  PRIMI_ASSERT(0.35 * PRIME_LIMIT * PRIME_LIMIT + groups.chunkBase +
                   EXTRA * limbBase * 0.59 * PRIME_LIMIT <
               EXACT_QUOTIENT_LIMIT);
  const auto limb = [&](int i) { return i <= candidate.top ? candidate[i] : 0.0; };
  for (int n = 0; n < groups.count; ++n) {
    const int low = (groups.count - 1 - n) * g;
    double chunk = 0;
    for (int i = k - 1; i >= 0; --i) chunk = chunk * limbBase + limb(low + i);
    groups.chunk[static_cast<std::size_t>(n)] = chunk;
    for (int e = 0; e < EXTRA; ++e) {
      groups.extraLimb[static_cast<std::size_t>(n)][static_cast<std::size_t>(e)] =
          limb(low + k + e);
    }
  }
  return groups;
}

using simd::load;
using simd::splat;
using simd::store;

// x - round(x / p) p, in (-0.59 p, 0.59 p) for |x| < 2^50.
template <class V>
[[gnu::always_inline]] inline V reduce(V x, V p, V inverse) {
#if FLT_EVAL_METHOD == 0
  const V q = (x * inverse + ROUNDING_SHIFT) - ROUNDING_SHIFT;
#else
  V q = x * inverse;  // wider intermediates would keep the fraction of the shifted sum
  for (std::size_t i = 0; i < sizeof(V) / sizeof(double); ++i) q[i] = std::nearbyint(q[i]);
#endif
  return x - q * p;
}

// One block of at most RESIDUE_BLOCK primes, in vectors V of doubles.
template <class V, int EXTRA>
[[gnu::always_inline]] inline void indexBlock(const ResidueGroups& groups,
                                              const std::uint32_t* primes, int count,
                                              std::uint32_t* out) {
  constexpr int LANES = simd::LANES<V>;
  alignas(64) std::array<double, RESIDUE_BLOCK> prime;
  alignas(64) std::array<double, RESIDUE_BLOCK> inverse;
  alignas(64) std::array<double, RESIDUE_BLOCK> residue;
  alignas(64) std::array<std::array<double, RESIDUE_BLOCK>, EXTRA + 1> power;
  const int padded = (count + LANES - 1) / LANES * LANES;
  for (int j = 0; j < padded; ++j) {
    const std::uint32_t p = j < count ? primes[j] : 3;  // lanes past the end: harmless work
    PRIMI_ASSERT(p >= 3 && p % 2 == 1 && p < PRIME_LIMIT);
    prime[j] = p;
  }

  // The powers, and the top group's residue.
  for (int j = 0; j < padded; j += LANES) {
    const V p = load<V>(&prime[j]);
    const V inv = splat<V>(1.0) / p;
    store(&inverse[j], inv);
    V pw = reduce(splat<V>(groups.chunkBase), p, inv);
    store(&power[0][j], pw);
    for (int e = 1; e <= EXTRA; ++e) {
      pw = reduce(pw * groups.limbBase, p, inv);
      store(&power[e][j], pw);
    }
    V x = splat<V>(groups.chunk[0]);
    for (int e = 0; e < EXTRA; ++e) x = groups.extraLimb[0][e] * load<V>(&power[e][j]) + x;
    store(&residue[j], reduce(x, p, inv));
  }

  for (int n = 1; n < groups.count; ++n) {
    const double chunk = groups.chunk[static_cast<std::size_t>(n)];
    const auto& extra = groups.extraLimb[static_cast<std::size_t>(n)];
    for (int j = 0; j < padded; j += LANES) {
      V t = splat<V>(chunk);
      for (int e = 0; e < EXTRA; ++e) t = extra[e] * load<V>(&power[e][j]) + t;
      const V x = load<V>(&residue[j]) * load<V>(&power[EXTRA][j]) + t;
      store(&residue[j], reduce(x, load<V>(&prime[j]), load<V>(&inverse[j])));
    }
  }

  for (int j = 0; j < padded; j += LANES) {
    const V p = load<V>(&prime[j]);
    const V m = reduce(load<V>(&residue[j]) * ((p - 1) * 0.5), p, load<V>(&inverse[j]));
    store(&residue[j], m < 0 ? m + p : m);
  }
  for (int j = 0; j < count; ++j) {
    PRIMI_ASSERT(residue[j] >= 0 && residue[j] < prime[j]);
    out[j] = static_cast<std::uint32_t>(residue[j]);
  }
}

// Every block of the primes with E = EXTRA.
template <class V, int EXTRA>
[[gnu::always_inline]] inline void indexesWith(const DecimalLimbs& candidate, double limbBase,
                                               const std::uint32_t* primes, int count,
                                               std::uint32_t* out) {
  const ResidueGroups groups = groupLimbs<EXTRA>(candidate, limbBase);
  for (int first = 0; first < count; first += RESIDUE_BLOCK) {
    indexBlock<V, EXTRA>(groups, primes + first, std::min(RESIDUE_BLOCK, count - first),
                         out + first);
  }
}

// The extra limbs a step that cost the fewest multiply-adds, which bound the loop: a step
// takes 3 + E of them (the extra limbs, r times the power, the quotient, the remainder) and
// each power made per prime 3 more. Fewer on a tie. By the benchmark: 0 at 100 digits (20
// limbs of 5 digits), 1 at 250 (36 of 7).
int extraLimbsFor(const DecimalLimbs& candidate, double limbBase) {
  const int limbs = candidate.top + 1;
  const int k = chunkLimbs(limbBase);
  int best = 0;
  int bestCost = 0;
  for (int e = 0; e <= MAX_EXTRA; ++e) {
    const int cost = (3 + e) * ((limbs + k + e - 1) / (k + e)) + 3 * (e + 1);
    if (e == 0 || cost < bestCost) {
      best = e;
      bestCost = cost;
    }
  }
  return best;
}

template <class V>
[[gnu::always_inline]] inline void indexes(const DecimalLimbs& candidate, double limbBase,
                                           const std::uint32_t* primes, int count,
                                           std::uint32_t* out) {
  switch (extraLimbsFor(candidate, limbBase)) {
    case 0:
      indexesWith<V, 0>(candidate, limbBase, primes, count, out);
      break;
    case 1:
      indexesWith<V, 1>(candidate, limbBase, primes, count, out);
      break;
    default:
      indexesWith<V, 2>(candidate, limbBase, primes, count, out);
      break;
  }
}

// Two lanes, SSE2 on plain x86-64.
void indexesPortable(const DecimalLimbs& candidate, double limbBase, const std::uint32_t* primes,
                     int count, std::uint32_t* out) {
  indexes<simd::V2>(candidate, limbBase, primes, count, out);
}

#if defined(PRIMI_X86_VECTORS)
[[gnu::target("avx2,fma")]] void indexesAvx2(const DecimalLimbs& candidate, double limbBase,
                                             const std::uint32_t* primes, int count,
                                             std::uint32_t* out) {
  indexes<simd::V4>(candidate, limbBase, primes, count, out);
}
#endif

}  // namespace

void firstMultipleIndexes(KernelPath path, const DecimalLimbs& candidate, double limbBase,
                          const std::uint32_t* primes, int count, std::uint32_t* out) {
  PRIMI_ASSERT(candidate.top >= 0 && count >= 0);
#if defined(PRIMI_X86_VECTORS)
  if (path != KernelPath::Portable) {
    indexesAvx2(candidate, limbBase, primes, count, out);
    return;
  }
#endif
  (void)path;
  indexesPortable(candidate, limbBase, primes, count, out);
}

}  // namespace primi
