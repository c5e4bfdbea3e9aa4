// The program's product and reduction against the straightforward reference kernels: every
// slot of every table they leave, every returned shift, after every step.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/multiply.hpp"
#include "limbs/reduce.hpp"
#include "support/limb_oracle.hpp"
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
  switch (shape) {
    case Shape::random:
      test::fillRandomLimbs(rng, t, top, base);
      break;
    case Shape::nines:
      for (int i = 0; i <= top; ++i) t[static_cast<std::size_t>(i)] = base - 1;
      break;
    case Shape::zero:
      break;
    case Shape::one:
      t[0] = 1;
      break;
    case Shape::topSlotZero:  // a top index one above the real top
      test::fillRandomLimbs(rng, t, top, base);
      t[static_cast<std::size_t>(top)] = 0;
      break;
    case Shape::sparse:  // runs of zeros and of nines between random limbs
      test::fillRandomLimbs(rng, t, top, base);
      for (int i = 0; i <= top; ++i) {
        const auto kind = rng() % 3;
        if (kind == 0) t[static_cast<std::size_t>(i)] = 0;
        if (kind == 1) t[static_cast<std::size_t>(i)] = base - 1;
      }
      break;
    case Shape::topOnly:  // base^top: every lower limb 0
      t[static_cast<std::size_t>(top)] = 1;
      break;
  }
  return t;
}

// The first slot where the tables differ, -1 when every slot is equal.
int firstDifference(const DecimalLimbs& a, const DecimalLimbs& b) {
  for (std::size_t i = 0; i < LIMB_SLOTS; ++i) {
    if (a[i] != b[i]) return static_cast<int>(i);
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
          multiplyLimbs(fast, row, rowTop, col, colTop, w.base);
          test::referenceMultiplyLimbs(reference, row, rowTop, col, colTop, w.base);
          const int at = firstDifference(fast, reference);
          ASSERT_EQ(at, -1) << "width=" << w.digits << " slot " << at
                            << "\n row=" << test::limbsText(row, rowTop)
                            << "\n col=" << test::limbsText(col, colTop);
          fast.fill(0);
          reference.fill(0);
          // A square passes one table as both operands.
          multiplyLimbs(fast, row, rowTop, row, rowTop, w.base);
          test::referenceMultiplyLimbs(reference, row, rowTop, row, rowTop, w.base);
          ASSERT_EQ(firstDifference(fast, reference), -1)
              << "width=" << w.digits << " square of " << test::limbsText(row, rowTop);
          fast.fill(0);
          reference.fill(0);
        }
      }
    }
  }
}

Modulus modulusOf(const LimbTables& tables) {
  return Modulus{tables.candidate, tables.candidateTop, tables.limbBase};
}

// Replays the walk and the trim with both step kernels side by side: after every step the
// two tables must agree in every slot, and the shifts must agree. Then the whole reductions.
void expectSameReduction(const DecimalLimbs& input, int t, const Modulus& n,
                         const std::string& what) {
  const auto operands = [&] {
    return what + " N=" + test::limbsText(n.limbs, n.top) + "\n t=" + std::to_string(t) +
           " in=" + test::limbsText(input, t);
  };
  DecimalLimbs fast = input;
  DecimalLimbs reference = input;
  const auto step = [&](int p) {
    const int fastShift = reductionStep(fast, p, n);
    const int referenceShift = test::referenceReductionStep(reference, p, n);
    ASSERT_EQ(fastShift, referenceShift) << operands() << " p=" << p;
    const int at = firstDifference(fast, reference);
    ASSERT_EQ(at, -1) << operands() << " p=" << p << " slot " << at
                      << "\n fast=" << test::limbsText(fast, t)
                      << "\n reference=" << test::limbsText(reference, t);
  };
  for (int p = t; p >= n.top + 1;) {
    step(p);
    if (testing::Test::HasFatalFailure()) return;
    if (reference[static_cast<std::size_t>(p)] == 0) --p;
  }
  if (t >= n.top) {
    while (reference[static_cast<std::size_t>(n.top)] > n.limbs[static_cast<std::size_t>(n.top)]) {
      step(n.top + 1);
      if (testing::Test::HasFatalFailure()) return;
    }
  }

  fast = input;
  reference = input;
  const int fastShift = reduceModCandidate(fast, t, n);
  const int referenceShift = test::referenceReduceModCandidate(reference, t, n);
  ASSERT_EQ(fastShift, referenceShift) << operands();
  ASSERT_EQ(firstDifference(fast, reference), -1) << operands();
}

// A candidate of n digits: random, all nines, or with the smallest top limb its width allows
// (the most steps per position).
std::string candidateText(std::mt19937_64& rng, int n, int kind) {
  std::string text = test::randomOddText(rng, n);
  if (kind == 1) return std::string(static_cast<std::size_t>(n), '9');
  if (kind == 2) {
    LimbTables probe{};
    test::setUpCandidate(probe, text);
    const auto topDigits = text.size() - static_cast<std::size_t>(probe.candidateTop) *
                                             static_cast<std::size_t>(probe.limbWidth);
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
      LimbTables tables{};
      test::setUpCandidate(tables, candidateText(rng, n, kind));
      const Modulus modulus = modulusOf(tables);
      const int cT = modulus.top;
      const double base = modulus.limbBase;
      const mpz_class N = test::candidateMpz(tables);
      const std::string what = "digits=" + std::to_string(n);

      // Squares and products of values below 2N, as the exponentiation forms them; the top
      // index lowered once when its slot is 0, or not (the accumulator square).
      const mpz_class values[] = {test::randomBelow(rng, 2 * N), N - 1, N + 1, 2 * N - 1};
      for (const mpz_class& a : values) {
        DecimalLimbs x{};
        DecimalLimbs y{};
        const int xTop = test::mpzToLimbs(a, x, base);
        const int yTop = test::mpzToLimbs(test::randomBelow(rng, 2 * N), y, base);
        DecimalLimbs input{};
        multiplyLimbs(work, x, xTop, y, yTop, base);
        moveLimbs(work, input, xTop + yTop + 1);
        expectSameReduction(input, xTop + yTop + 1, modulus, what + " product");
        if (HasFatalFailure()) return;
        multiplyLimbs(work, x, xTop, x, xTop, base);
        input.fill(0);
        moveLimbs(work, input, 2 * xTop + 1);
        int top = 2 * xTop + 1;
        expectSameReduction(input, top, modulus, what + " square");
        if (HasFatalFailure()) return;
        if (input[static_cast<std::size_t>(top)] == 0) --top;
        expectSameReduction(input, top, modulus, what + " lowered square");
        if (HasFatalFailure()) return;
      }

      // Every shape at the top indices around cT and up to the largest square's, 2 cT + 3.
      std::uniform_int_distribution<int> anyTop(0, 2 * cT + 3);
      for (int t : {cT - 1, cT, cT + 1, 2 * cT + 1, 2 * cT + 3, anyTop(rng)}) {
        for (Shape shape : SHAPES) {
          const DecimalLimbs input = operandOf(rng, shape, t + 1, base);
          expectSameReduction(input, t, modulus, what + " shape " + std::to_string(int(shape)));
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
    LimbTables tables{};
    test::setUpCandidate(tables, c.candidate);
    const Modulus modulus = modulusOf(tables);
    DecimalLimbs input{};
    ASSERT_LE(test::mpzToLimbs(mpz_class(c.input), input, modulus.limbBase), c.t);
    expectSameReduction(input, c.t, modulus, std::string("N=") + c.candidate);
    if (HasFatalFailure()) return;
  }
}

// The turns of the exponentiation with both kernel sets side by side: square, top index by
// rule, reduction, move, product. The top indices and the returned shifts must agree too.
TEST(KernelDifferential, PowerChainTurnsEqualTheReference) {
  std::mt19937_64 rng(99);
  for (int n = 13; n <= 251; n += 9) {
    LimbTables tables{};
    test::setUpCandidate(tables, test::randomOddText(rng, n));
    const Modulus modulus = modulusOf(tables);
    const double base = modulus.limbBase;
    const mpz_class N = test::candidateMpz(tables);

    struct Chain {
      DecimalLimbs power{};
      DecimalLimbs accumulator{};
      DecimalLimbs square{};
      DecimalLimbs product{};
      int powerTop = 0;
      int accumulatorTop = 0;
    };
    Chain fast;
    const int witnessTop =
        test::mpzToLimbs(test::randomBelow(rng, mpz_class("100000000000000")), fast.power, base);
    fast.accumulator = fast.power;
    fast.powerTop = fast.accumulatorTop = witnessTop;
    Chain reference = fast;

    const auto turn = [&](Chain& c, bool useFast, bool multiply) {
      const auto mul = useFast ? multiplyLimbs : test::referenceMultiplyLimbs;
      const auto reduce = useFast ? reduceModCandidate : test::referenceReduceModCandidate;
      const int before = c.powerTop;
      mul(c.square, c.power, before, c.power, before, base);
      int squareTop = 2 * before + 1;
      if (c.square[static_cast<std::size_t>(squareTop)] == 0) --squareTop;
      const int shift = reduce(c.square, squareTop, modulus);
      moveLimbs(c.square, c.power, modulus.top);
      c.accumulatorTop = before;
      c.powerTop = shift;
      if (multiply) {
        mul(c.product, c.power, c.powerTop, c.accumulator, c.accumulatorTop, base);
        int productTop = c.powerTop + c.accumulatorTop + 1;
        if (c.product[static_cast<std::size_t>(productTop)] == 0) --productTop;
        moveLimbs(c.product, c.accumulator, productTop);
        reduce(c.accumulator, productTop, modulus);
      }
    };
    for (int i = 1; i <= 40; ++i) {
      const bool multiply = rng() % 2 == 1;
      turn(fast, true, multiply);
      turn(reference, false, multiply);
      const std::string where = "digits=" + std::to_string(n) + " turn " + std::to_string(i);
      ASSERT_EQ(fast.powerTop, reference.powerTop) << where;
      ASSERT_EQ(fast.accumulatorTop, reference.accumulatorTop) << where;
      ASSERT_EQ(firstDifference(fast.power, reference.power), -1) << where;
      ASSERT_EQ(firstDifference(fast.accumulator, reference.accumulator), -1) << where;
      ASSERT_EQ(firstDifference(fast.square, reference.square), -1) << where;
      ASSERT_EQ(firstDifference(fast.product, reference.product), -1) << where;
    }
    // The chain really computed powers modulo N: a check of the reference itself.
    ASSERT_LT(test::limbsToMpz(reference.power, reference.powerTop, base), 2 * N);
  }
}

}  // namespace
}  // namespace primi
