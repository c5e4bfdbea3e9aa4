// Montgomery products against GMP: for random candidates of every digit count 13..251, in the
// width the program picks and in every other width that fits, products, squares and the
// conversions in and out give exactly the residues GMP computes, on every dispatch path.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/montgomery.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

constexpr int MIN_DIGITS = 13;
constexpr int MAX_DIGITS = 251;
// Candidates with 5-digit limbs have at most 47 limbs (235 digits).
constexpr int MOST_LIMBS = 47;

std::vector<KernelPath> pathsToTest() {
  return runnableKernelPaths();
}

const char* pathName(KernelPath path) {
  return kernelPathName(path);
}

// An odd candidate of `digits` digits that is not a multiple of 5.
mpz_class randomCandidate(std::mt19937_64& rng, int digits) {
  mpz_class n(test::randomOddText(rng, digits));
  if (mpz_divisible_ui_p(n.get_mpz_t(), 5)) n += 2;
  return n;
}

// The residue in out as GMP sees it, after checking its shape: ordinary limbs, nothing above
// its top, which is its highest non-zero limb.
mpz_class residueValue(const DecimalLimbs& out, double base, int candidateTop) {
  EXPECT_LE(out.top, candidateTop);
  EXPECT_TRUE(out.top == 0 || out[out.top] != 0);
  EXPECT_EQ(test::misplacedLimb(out, out.top, base), -1) << test::limbsText(out, candidateTop);
  return test::limbsToMpz(out, base);
}

struct Case {
  mpz_class n;
  int width;
};

// Every digit count, every width whose limb count fits, a few candidates each.
std::vector<Case> candidates(std::mt19937_64& rng, int perCount) {
  std::vector<Case> cases;
  for (int digits = MIN_DIGITS; digits <= MAX_DIGITS; ++digits) {
    for (int width = 5; width <= 7; ++width) {
      if ((digits + width - 1) / width > MOST_LIMBS) continue;
      for (int k = 0; k < perCount; ++k) cases.push_back({randomCandidate(rng, digits), width});
    }
  }
  return cases;
}

double baseOf(int width) {
  double base = 1;
  for (int i = 0; i < width; ++i) base *= 10;
  return base;
}

// A build with PRIMI_PORTABLE_KERNELS runs the portable path whatever the processor has; the
// default build picks AVX2 + FMA where the processor has both.
TEST(Montgomery, DispatchFollowsTheBuildAndTheProcessor) {
#if defined(PRIMI_PORTABLE_KERNELS)
  EXPECT_EQ(bestKernelPath(), KernelPath::Portable);
#else
  const bool vectors = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  const bool wide = vectors && __builtin_cpu_supports("avx512f");
  EXPECT_EQ(bestKernelPath(), wide      ? KernelPath::Avx512
                              : vectors ? KernelPath::Avx2Fma
                                        : KernelPath::Portable);
  EXPECT_EQ(runnableKernelPaths().back(), bestKernelPath());
#endif
}

TEST(Montgomery, ProductsAndSquaresEqualGmpAtEveryDigitCountAndWidth) {
  std::mt19937_64 rng(20261224);
  for (const Case& c : candidates(rng, 2)) {
    const double base = baseOf(c.width);
    DecimalLimbs n{};
    test::mpzToLimbs(n, c.n, base);
    const int top = n.top;
    auto mod = std::make_unique<MontgomeryModulus>();
    setUpMontgomery(*mod, n, base);
    const mpz_class r = [&] {
      mpz_class v;
      mpz_ui_pow_ui(v.get_mpz_t(), static_cast<unsigned long>(mod->base),
                    static_cast<unsigned long>(mod->limbs));
      return v;
    }();
    // The products' own limbs are 7-digit whatever the candidate's; R > 2M > 2N, as the bounds
    // ask.
    ASSERT_EQ(mod->base, 10000000.0);
    ASSERT_GT(r, 2 * c.n);
    for (KernelPath path : pathsToTest()) {
      mod->path = path;
      SCOPED_TRACE(c.n.get_str() + " width " + std::to_string(c.width) + " " + pathName(path));
      for (int trial = 0; trial < 3; ++trial) {
        const mpz_class a = test::randomBelow(rng, c.n);
        const mpz_class b = trial == 2 ? c.n - 1 : test::randomBelow(rng, c.n);
        DecimalLimbs la{};
        DecimalLimbs lb{};
        test::mpzToLimbs(la, a, base);
        test::mpzToLimbs(lb, b, base);
        MontgomeryLimbs am;
        MontgomeryLimbs bm;
        toMontgomery(*mod, la, am);
        toMontgomery(*mod, lb, bm);

        DecimalLimbs out{};
        fromMontgomery(*mod, am, out);
        EXPECT_EQ(residueValue(out, base, top), a);

        MontgomeryLimbs product;
        montgomeryMultiply(*mod, am, bm, product);
        fromMontgomery(*mod, product, out);
        EXPECT_EQ(residueValue(out, base, top), a * b % c.n);

        // A chain of squares keeps its operands in range: 40 turns, in place.
        MontgomeryLimbs chain = am;
        mpz_class expected = a;
        for (int turn = 0; turn < 40; ++turn) {
          montgomerySquare(*mod, chain, chain);
          expected = expected * expected % c.n;
        }
        fromMontgomery(*mod, chain, out);
        EXPECT_EQ(residueValue(out, base, top), expected);
      }
    }
  }
}

// The extremes of the operands: 0, 1, N - 1, and the candidates whose multiple M needs the
// most limbs (top limbs of nines) and the fewest.
TEST(Montgomery, EdgeOperandsAndCandidates) {
  const std::vector<std::string> texts = {
      "1000000000039", "9999999999971", "99999999999999999999999999999999999999999999999",
      "1000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
      std::string(250, '9') + "7"};
  for (const std::string& text : texts) {
    const mpz_class nValue(text);
    for (int width = 5; width <= 7; ++width) {
      if ((static_cast<int>(text.size()) + width - 1) / width > MOST_LIMBS) continue;
      const double base = baseOf(width);
      DecimalLimbs n{};
      test::mpzToLimbs(n, nValue, base);
      const int top = n.top;
      auto mod = std::make_unique<MontgomeryModulus>();
      setUpMontgomery(*mod, n, base);
      for (KernelPath path : pathsToTest()) {
        mod->path = path;
        SCOPED_TRACE(text + " width " + std::to_string(width) + " " + pathName(path));
        for (const mpz_class& a :
             std::vector<mpz_class>{mpz_class(0), mpz_class(1), nValue - 1, nValue - 2}) {
          DecimalLimbs la{};
          test::mpzToLimbs(la, a, base);
          MontgomeryLimbs am;
          toMontgomery(*mod, la, am);
          MontgomeryLimbs sq;
          montgomerySquare(*mod, am, sq);
          MontgomeryLimbs pr;
          montgomeryMultiply(*mod, am, am, pr);
          DecimalLimbs out{};
          fromMontgomery(*mod, sq, out);
          EXPECT_EQ(residueValue(out, base, top), a * a % nValue);
          fromMontgomery(*mod, pr, out);
          EXPECT_EQ(residueValue(out, base, top), a * a % nValue);
        }
      }
    }
  }
}

}  // namespace
}  // namespace primi
