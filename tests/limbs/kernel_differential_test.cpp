// The program's product and reduction against the straightforward reference kernels: every
// slot of every table they leave, every returned shift, after every step.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/reduce.hpp"
#include "support/limb_oracle.hpp"
#include "support/limb_product.hpp"
#include "support/reference_kernels.hpp"

namespace primi {
namespace {

// Limbs of the largest power-chain operand at each width (candidateTop + 2 for 251 digits).
struct Width {
  int digits;
  double base;
  int mostLimbs;
};
constexpr Width WIDTHS[] = {{5, 1e5, 48}, {6, 1e6, 43}, {7, 1e7, 37}};

// The shapes an operand takes: the extremes and the cases that make long carries and borrows.
enum class Shape { random, nines, zero, one, topSlotZero, sparse, topOnly };
constexpr Shape SHAPES[] = {Shape::random,      Shape::nines,  Shape::zero,   Shape::one,
                            Shape::topSlotZero, Shape::sparse, Shape::topOnly};

// An operand of `limbs` limbs (top index limbs - 1) in the given shape; every other slot 0.
DecimalLimbs operandOf(std::mt19937_64& rng, Shape shape, int limbs, double base) {
  DecimalLimbs t{};
  const int top = limbs - 1;
  t.top = top;
  switch (shape) {
    case Shape::random:
      test::fillRandomLimbs(rng, t, top, base);
      break;
    case Shape::nines:
      for (int i = 0; i <= top; ++i) t[i] = base - 1;
      break;
    case Shape::zero:
      break;
    case Shape::one:
      t[0] = 1;
      break;
    case Shape::topSlotZero:  // a top index one above the real top
      test::fillRandomLimbs(rng, t, top, base);
      t[top] = 0;
      break;
    case Shape::sparse:  // runs of zeros and of nines between random limbs
      test::fillRandomLimbs(rng, t, top, base);
      for (int i = 0; i <= top; ++i) {
        const auto kind = rng() % 3;
        if (kind == 0) t[i] = 0;
        if (kind == 1) t[i] = base - 1;
      }
      break;
    case Shape::topOnly:  // base^top: every lower limb 0
      t[top] = 1;
      break;
  }
  return t;
}

// The first slot where the tables differ, -1 when every slot is equal.
int firstDifference(const DecimalLimbs& a, const DecimalLimbs& b) {
  for (int i = 0; i < LIMB_SLOTS; ++i) {
    if (a[i] != b[i]) return i;
  }
  return -1;
}

TEST(KernelDifferential, ProductEqualsTheRowByRowProduct) {
  std::mt19937_64 rng(20261222);
  DecimalLimbs fast{};
  DecimalLimbs reference{};
  for (const Width& w : WIDTHS) {
    std::uniform_int_distribution<int> anyLimbs(1, w.mostLimbs);
    for (int rowLimbs = 1; rowLimbs <= w.mostLimbs; ++rowLimbs) {
      for (int colLimbs : {1, 2, rowLimbs, anyLimbs(rng), w.mostLimbs}) {
        for (Shape rowShape : SHAPES) {
          const Shape colShape = SHAPES[rng() % std::size(SHAPES)];
          const DecimalLimbs row = operandOf(rng, rowShape, rowLimbs, w.base);
          const DecimalLimbs col = operandOf(rng, colShape, colLimbs, w.base);
          const int rowTop = rowLimbs - 1;
          const int colTop = colLimbs - 1;
          multiplyLimbs(fast, row, col, w.base);
          test::referenceMultiplyLimbs(reference, row, col, w.base);
          const int at = firstDifference(fast, reference);
          ASSERT_EQ(at, -1) << "width=" << w.digits << " slot " << at
                            << "\n row=" << test::limbsText(row, rowTop)
                            << "\n col=" << test::limbsText(col, colTop);
          ASSERT_EQ(fast.top, reference.top);
          fast = DecimalLimbs{};
          reference = DecimalLimbs{};
          // A square passes one table as both operands.
          multiplyLimbs(fast, row, row, w.base);
          test::referenceMultiplyLimbs(reference, row, row, w.base);
          ASSERT_EQ(firstDifference(fast, reference), -1)
              << "width=" << w.digits << " square of " << test::limbsText(row, rowTop);
          ASSERT_EQ(fast.top, reference.top);
          fast = DecimalLimbs{};
          reference = DecimalLimbs{};
        }
      }
    }
  }
}

// Replays the walk and the trim with both step kernels side by side: after every step the
// two tables must agree in every slot, and the shifts must agree. Then the whole reductions.
void expectSameReduction(const DecimalLimbs& input, const DecimalLimbs& n, double base,
                         const std::string& what) {
  const int t = input.top;
  const auto operands = [&] {
    return what + " N=" + test::limbsText(n, n.top) + "\n t=" + std::to_string(t) +
           " in=" + test::limbsText(input, t);
  };
  DecimalLimbs fast = input;
  DecimalLimbs reference = input;
  const auto step = [&](int p) {
    const int fastShift = reductionStep(fast, p, n, base);
    const int referenceShift = test::referenceReductionStep(reference, p, n, base);
    ASSERT_EQ(fastShift, referenceShift) << operands() << " p=" << p;
    const int at = firstDifference(fast, reference);
    ASSERT_EQ(at, -1) << operands() << " p=" << p << " slot " << at
                      << "\n fast=" << test::limbsText(fast, t)
                      << "\n reference=" << test::limbsText(reference, t);
  };
  for (int p = t; p >= n.top + 1;) {
    step(p);
    if (testing::Test::HasFatalFailure()) return;
    if (reference[p] == 0) --p;
  }
  if (t >= n.top) {
    while (reference[n.top] > n[n.top]) {
      step(n.top + 1);
      if (testing::Test::HasFatalFailure()) return;
    }
  }

  fast = input;
  reference = input;
  const int fastShift = reduceModCandidate(fast, n, base);
  const int referenceShift = test::referenceReduceModCandidate(reference, n, base);
  ASSERT_EQ(fastShift, referenceShift) << operands();
  ASSERT_EQ(firstDifference(fast, reference), -1) << operands();
  ASSERT_EQ(fast.top, reference.top) << operands();
}

// A candidate of n digits: random, all nines, or with the smallest top limb its width allows
// (the most steps per position).
std::string candidateText(std::mt19937_64& rng, int n, int kind) {
  std::string text = test::randomOddText(rng, n);
  if (kind == 1) return std::string(static_cast<std::size_t>(n), '9');
  if (kind == 2) {
    CandidateLimbs probe;
    setUpCandidateLimbs(probe, text);
    const auto topDigits =
        text.size() - static_cast<std::size_t>(probe.candidate.top * probe.limbWidth);
    text.replace(0, topDigits, "1" + std::string(topDigits - 1, '0'));
  }
  return text;
}

TEST(KernelDifferential, ReductionStepsEqualTheReferenceSteps) {
  std::mt19937_64 rng(4711);
  DecimalLimbs work{};
  for (int n = 13; n <= 251; ++n) {
    for (int kind = 0; kind < 3; ++kind) {
      if ((n + kind) % 2 == 1 && kind != 0) continue;  // by turns, to keep the run short
      CandidateLimbs limbs;
      setUpCandidateLimbs(limbs, candidateText(rng, n, kind));
      const DecimalLimbs& modulus = limbs.candidate;
      const int cT = modulus.top;
      const double base = limbs.limbBase;
      const mpz_class N = test::candidateMpz(limbs);
      const std::string what = "digits=" + std::to_string(n);

      // Squares and products of values below 2N, as the exponentiation forms them; the top
      // index lowered once when its slot is 0, or not (the accumulator square).
      const mpz_class values[] = {test::randomBelow(rng, 2 * N), N - 1, N + 1, 2 * N - 1};
      for (const mpz_class& a : values) {
        DecimalLimbs x{};
        DecimalLimbs y{};
        const int xTop = test::mpzToLimbs(x, a, base);
        const int yTop = test::mpzToLimbs(y, test::randomBelow(rng, 2 * N), base);
        DecimalLimbs input{};
        multiplyLimbs(work, x, y, base);
        moveLimbs(input, work, xTop + yTop + 1);
        expectSameReduction(input, modulus, base, what + " product");
        if (HasFatalFailure()) return;
        multiplyLimbs(work, x, x, base);
        input.slots.fill(0);
        moveLimbs(input, work, 2 * xTop + 1);
        expectSameReduction(input, modulus, base, what + " square");
        if (HasFatalFailure()) return;
        if (input[input.top] == 0) --input.top;
        expectSameReduction(input, modulus, base, what + " lowered square");
        if (HasFatalFailure()) return;
      }

      // Every shape at the top indices around cT and up to the largest square's, 2 cT + 3.
      std::uniform_int_distribution<int> anyTop(0, 2 * cT + 3);
      for (int t : {cT - 1, cT, cT + 1, 2 * cT + 1, 2 * cT + 3, anyTop(rng)}) {
        for (Shape shape : SHAPES) {
          const DecimalLimbs input = operandOf(rng, shape, t + 1, base);
          expectSameReduction(input, modulus, base, what + " shape " + std::to_string(int(shape)));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(KernelDifferential, WorkedReductionsEqualTheReference) {
  struct Case {
    const char* candidate;
    const char* input;
    int t;
  };
  const Case cases[] = {
      {"1000000000039", "1000000000076000000001444", 3},  // (N - 1)^2: three steps, N + 1
      {"1000000000039", "2000000000077", 1},              // 2N - 1: one trim step
      {"1000000000039", "1000000000039", 1},              // N stays N
      {"1000000000039", "0", 3},                          // q = 0 steps at zero slots
      {"9999999000001", "99999980000001000000000000", 3},
      {"99999985000001", "999999900000000000000", 2},  // a one-limb last step
  };
  for (const Case& c : cases) {
    CandidateLimbs limbs;
    setUpCandidateLimbs(limbs, c.candidate);
    DecimalLimbs input{};
    ASSERT_LE(test::mpzToLimbs(input, mpz_class(c.input), limbs.limbBase), c.t);
    input.top = c.t;
    expectSameReduction(input, limbs.candidate, limbs.limbBase, std::string("N=") + c.candidate);
    if (HasFatalFailure()) return;
  }
}

// The turns of the exponentiation with both kernel sets side by side: square, top index by
// rule, reduction, move, product. The top indices and the returned shifts must agree too.
TEST(KernelDifferential, PowerChainTurnsEqualTheReference) {
  std::mt19937_64 rng(99);
  for (int n = 13; n <= 251; n += 9) {
    CandidateLimbs limbs;
    setUpCandidateLimbs(limbs, test::randomOddText(rng, n));
    const DecimalLimbs& modulus = limbs.candidate;
    const double base = limbs.limbBase;
    const mpz_class N = test::candidateMpz(limbs);

    struct Chain {
      DecimalLimbs power{};
      DecimalLimbs accumulator{};
      DecimalLimbs square{};
      DecimalLimbs product{};
    };
    Chain fast;
    test::mpzToLimbs(fast.power, test::randomBelow(rng, mpz_class("100000000000000")), base);
    fast.accumulator = fast.power;
    Chain reference = fast;

    const auto turn = [&](Chain& c, bool useFast, bool multiply) {
      const auto mul = useFast ? multiplyLimbs : test::referenceMultiplyLimbs;
      const auto reduce = useFast ? reduceModCandidate : test::referenceReduceModCandidate;
      const int before = c.power.top;
      mul(c.square, c.power, c.power, base);
      if (c.square[c.square.top] == 0) --c.square.top;
      const int shift = reduce(c.square, modulus, base);
      moveLimbs(c.power, c.square, modulus.top);
      c.accumulator.top = before;
      c.power.top = shift;
      if (multiply) {
        mul(c.product, c.power, c.accumulator, base);
        if (c.product[c.product.top] == 0) --c.product.top;
        moveLimbs(c.accumulator, c.product, c.product.top);
        reduce(c.accumulator, modulus, base);
        c.accumulator.top = before;
      }
    };
    for (int i = 1; i <= 40; ++i) {
      const bool multiply = rng() % 2 == 1;
      turn(fast, true, multiply);
      turn(reference, false, multiply);
      const std::string where = "digits=" + std::to_string(n) + " turn " + std::to_string(i);
      ASSERT_EQ(fast.power.top, reference.power.top) << where;
      ASSERT_EQ(fast.accumulator.top, reference.accumulator.top) << where;
      ASSERT_EQ(firstDifference(fast.power, reference.power), -1) << where;
      ASSERT_EQ(firstDifference(fast.accumulator, reference.accumulator), -1) << where;
      ASSERT_EQ(firstDifference(fast.square, reference.square), -1) << where;
      ASSERT_EQ(firstDifference(fast.product, reference.product), -1) << where;
    }
    // The chain really computed powers modulo N: a check of the reference itself.
    ASSERT_LT(test::limbsToMpz(reference.power, base), 2 * N);
  }
}

}  // namespace
}  // namespace primi
