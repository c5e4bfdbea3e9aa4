// One-double products and powers against GMP: moduli of 13 to 15 digits up to the bound 2^49,
// 10^k +- small and primes, the edge bases 0, 1, N - 1, N + 1 and the exponents 1, 2, N - 1, the
// odd part of N - 1 and random ones, one exponent for every lane and one per lane, on every
// dispatch path.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "limbs/one_double.hpp"

namespace primi {
namespace {

using Lanes = std::array<mpz_class, LANE_COUNT>;

double toDouble(const mpz_class& v) {
  return v.get_d();  // exact: every value here is below 2^53
}

// Keeps the sign, which the product test needs because its lanes hold negative values; mpz_set_d
// cuts any fraction off toward zero.
mpz_class fromDouble(double v) {
  mpz_class r;
  mpz_set_d(r.get_mpz_t(), v);
  return r;
}

mpz_class powm(const mpz_class& a, const mpz_class& e, const mpz_class& n) {
  mpz_class r;
  mpz_powm(r.get_mpz_t(), a.get_mpz_t(), e.get_mpz_t(), n.get_mpz_t());
  return r;
}

// An exponent's bits as doubles, lowest first, together with their storage. A view only points
// into the vector, so the Bits object must outlive it and stay unchanged.
struct Bits {
  std::vector<double> bits;
  ExponentView view() const { return {bits.data(), static_cast<int>(bits.size()) - 1}; }
};

// For e = 6 the list is 0, 1, 1 and the view's top index is 2. With e > 0 the last entry is 1,
// since mpz_sizeinbase is exact in base 2.
Bits bitsOf(const mpz_class& e) {
  Bits b;
  for (std::size_t j = 0; j < mpz_sizeinbase(e.get_mpz_t(), 2); ++j) {
    b.bits.push_back(mpz_tstbit(e.get_mpz_t(), j));
  }
  return b;
}

// Halves N - 1 until it is odd: 13 gives 12, 6, 3. N must not be 1, because 0 stays even and the
// loop would not end.
mpz_class oddPartOfPredecessor(const mpz_class& n) {
  mpz_class d = n - 1;
  while (d % 2 == 0) d /= 2;
  return d;
}

// The shift leaves 63 random bits, well above the moduli's 49, so the remainder can reach all of 0
// .. bound - 1. The bound must be positive.
mpz_class randomBelow(std::mt19937_64& rng, const mpz_class& bound) {
  return mpz_class(std::to_string(rng() >> 1)) % bound;
}

// The moduli tried: the largest the products take, 10^k +- small, primes, random odd ones.
std::vector<mpz_class> moduli(std::mt19937_64& rng) {
  // Goes through long long because to_string of a double would append decimals, which mpz_class
  // does not parse.
  const mpz_class limit(std::to_string(static_cast<long long>(ONE_DOUBLE_LIMIT)));
  std::vector<mpz_class> n = {limit - 1, limit - 3, mpz_class("1000000000039"),
                              mpz_class("999999999989"), mpz_class("99999999999973")};
  for (const char* power : {"1000000000000", "10000000000000", "100000000000000"}) {
    const mpz_class p(power);
    // Odd offsets from an even power keep these moduli odd.
    for (int offset : {-3, -1, 1, 3, 7}) n.push_back(p + offset);
    mpz_class prime;
    mpz_nextprime(prime.get_mpz_t(), p.get_mpz_t());
    n.push_back(prime);
  }
  // The largest draw, limit - 4, becomes limit - 3 once its low bit is set, so the result stays
  // below the limit.
  for (int k = 0; k < 6; ++k) n.push_back(randomBelow(rng, limit - 3) | 1);
  std::vector<mpz_class> kept;
  for (const mpz_class& v : n) {
    // The floor of 3 keeps n - 2 positive as a bound for randomBelow and lets oddPartOfPredecessor
    // end.
    if (v >= 3 && v < limit && v % 2 == 1) kept.push_back(v);
  }
  return kept;
}

TEST(OneDouble, TheLimitIsTwoToTheFortyNinth) {
  EXPECT_EQ(ONE_DOUBLE_LIMIT, std::ldexp(1.0, 49));
  EXPECT_GT(ONE_DOUBLE_LIMIT, 1e14);  // every candidate of 14 digits
}

// Products of the extremes, -(N - 1) .. N - 1, stay congruent and within the spread.
TEST(OneDouble, ProductsAreCongruentAndWithinTheSpread) {
  std::mt19937_64 rng(20270109);
  for (const mpz_class& n : moduli(rng)) {
    LaneDoubles modulus;
    modulus.fill(toDouble(n));
    OneDoubleModulus mod;
    setUpOneDouble(mod, modulus);
    const std::array<mpz_class, 8> values = {
        0, 1, -1, n - 1, 1 - n, n - 2, randomBelow(rng, n), -randomBelow(rng, n)};
    for (KernelPath path : runnableKernelPaths()) {
      // Only the path changes; the constants set up once above have to serve each kernel.
      mod.path = path;
      LaneDoubles a;
      LaneDoubles b;
      for (std::size_t r = 0; r < LANE_COUNT; ++r) {
        a[r] = toDouble(values[r % values.size()]);
        // The shift by three pairs unlike values: lane 0 multiplies 0 by N - 1, lane 1 multiplies
        // 1 by 1 - N.
        b[r] = toDouble(values[(r + 3) % values.size()]);
      }
      LaneDoubles out;
      oneDoubleMultiply(mod, a, b, out);
      for (std::size_t r = 0; r < LANE_COUNT; ++r) {
        const mpz_class got = fromDouble(out[r]);
        // The factors are converted before multiplying because their product can need about 98
        // bits, more than a double holds.
        const mpz_class want = fromDouble(a[r]) * fromDouble(b[r]);
        // GMP's remainder takes the dividend's sign, so comparing with 0 works for differences of
        // either sign.
        EXPECT_EQ(((got - want) % n), 0)
            << n << " " << a[r] << " " << b[r] << " " << kernelPathName(path);
        EXPECT_LE(std::fabs(out[r]), ONE_DOUBLE_SPREAD * modulus[r]);
      }
    }
  }
}

// Unlike the products, which need only be congruent, a power must equal mpz_powm's result exactly,
// so it has to come out in 0 .. N - 1.
TEST(OneDouble, PowersWithOneExponentEqualGmp) {
  std::mt19937_64 rng(20270110);
  for (const mpz_class& n : moduli(rng)) {
    LaneDoubles modulus;
    modulus.fill(toDouble(n));
    OneDoubleModulus mod;
    setUpOneDouble(mod, modulus);
    LaneDoubles x;
    Lanes bases;
    for (std::size_t r = 0; r < LANE_COUNT; ++r) {
      const std::array<mpz_class, 4> edges = {0, 1, n - 1, (n + 1) % n};
      // Lanes from 4 on draw from 2 .. N - 1, leaving 0 and 1 to the edge lanes.
      bases[r] = r < 4 ? edges[r] : 2 + randomBelow(rng, n - 2);
      x[r] = toDouble(bases[r]);
    }
    // The mpz_class wrappers give the braced list a single element type, as n - 1 alone is a GMP
    // expression. The random exponent lies in 1 .. N, so it is never 0.
    for (const mpz_class& e : {mpz_class(1), mpz_class(2), mpz_class(n - 1),
                               oddPartOfPredecessor(n), mpz_class(1 + randomBelow(rng, n))}) {
      const Bits bits = bitsOf(e);
      for (KernelPath path : runnableKernelPaths()) {
        mod.path = path;
        LaneDoubles result;
        oneDoublePower(mod, x, bits.view(), result);
        for (std::size_t r = 0; r < LANE_COUNT; ++r) {
          EXPECT_EQ(fromDouble(result[r]), powm(bases[r], e, n))
              << "N=" << n << " e=" << e << " base " << bases[r] << " " << kernelPathName(path);
        }
      }
    }
  }
}

TEST(OneDouble, PowersWithAModulusAndAnExponentPerLaneEqualGmp) {
  std::mt19937_64 rng(20270111);
  const std::vector<mpz_class> all = moduli(rng);
  for (std::size_t first = 0; first < all.size(); ++first) {
    Lanes n;
    Lanes bases;
    Lanes e;
    LaneDoubles modulus;
    LaneDoubles x;
    std::array<Bits, LANE_COUNT> bits;
    std::array<ExponentView, LANE_COUNT> views;
    for (std::size_t r = 0; r < LANE_COUNT; ++r) {
      // Rotating the start by first puts each modulus in each lane once over the whole loop.
      n[r] = all[(first + r) % all.size()];
      const std::array<mpz_class, 4> edges = {0, 1, n[r] - 1, 2 + randomBelow(rng, n[r] - 2)};
      bases[r] = edges[r % 4];
      const std::array<mpz_class, 4> exponents = {1, 2, n[r] - 1, oddPartOfPredecessor(n[r])};
      // The base kind is fixed by the lane while the exponent kind moves with first: lane 0 raises
      // 0 to 1, 2, N - 1 and the odd part in turn.
      e[r] = exponents[(r + first) % 4];
      modulus[r] = toDouble(n[r]);
      x[r] = toDouble(bases[r]);
      bits[r] = bitsOf(e[r]);
      // Taken only after bits[r] has its final contents, since the assignment above replaces the
      // storage a view points to.
      views[r] = bits[r].view();
    }
    OneDoubleModulus mod;
    setUpOneDouble(mod, modulus);
    for (KernelPath path : runnableKernelPaths()) {
      mod.path = path;
      LaneDoubles result;
      oneDoublePowerPerLane(mod, x, views, result);
      for (std::size_t r = 0; r < LANE_COUNT; ++r) {
        EXPECT_EQ(fromDouble(result[r]), powm(bases[r], e[r], n[r]))
            << "N=" << n[r] << " e=" << e[r] << " base " << bases[r] << " " << kernelPathName(path);
      }
    }
  }
}

}  // namespace
}  // namespace primi
