// Schoolbook product, moving results out of the work tables, top-limb search.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/top_limb.hpp"
#include "support/limb_oracle.hpp"
#include "support/limb_product.hpp"

namespace primi {
namespace {

// The product in work must be exactly a x b, in range, with nothing above its top slot.
void expectProduct(const DecimalLimbs& work, const mpz_class& a, const mpz_class& b, int top,
                   double base, const std::string& what) {
  ASSERT_EQ(test::limbsToMpz(work, top, base), a * b) << what << " a=" << a << " b=" << b;
  const int bad = test::misplacedLimb(work, top, base);
  ASSERT_EQ(bad, -1) << what << " slot " << bad << " with top " << top << " a=" << a << " b=" << b;
}

TEST(MultiplyLimbs, SquareOfTwoFullSevenDigitLimbs) {
  DecimalLimbs value{};
  value[0] = 9999999;
  value[1] = 9999999;
  value.top = 1;
  DecimalLimbs work{};
  multiplyLimbs(work, value, value, 1e7);
  EXPECT_EQ(test::limbsText(work, 4), "1, 0, 9999998, 9999999, 0");
  EXPECT_EQ(work.top, 3);
}

TEST(MultiplyLimbs, SquareOfOneLimb) {
  struct Case {
    double v;
    double base;
    const char* slots;  // slot 0, slot 1, slot 2
  };
  const Case cases[] = {{9999999, 1e7, "1, 9999998, 0"},
                        {99999, 1e5, "1, 99998, 0"},
                        {1, 1e7, "1, 0, 0"},
                        {3162, 1e7, "9998244, 0, 0"},
                        {0, 1e6, "0, 0, 0"}};
  for (const Case& c : cases) {
    DecimalLimbs value{};
    value[0] = c.v;
    DecimalLimbs work{};
    multiplyLimbs(work, value, value, c.base);
    EXPECT_EQ(test::limbsText(work, 2), c.slots) << "v=" << c.v;
    EXPECT_EQ(work.top, 1) << "v=" << c.v;
  }
}

TEST(MultiplyLimbs, MatchesGmpForEveryDigitCount) {
  std::mt19937_64 rng(4242);
  DecimalLimbs work{};
  DecimalLimbs taken{};
  for (int n = 13; n <= 251; ++n) {
    CandidateLimbs limbs;
    setUpCandidateLimbs(limbs, test::randomOddText(rng, n));
    const double base = limbs.limbBase;
    const int cT = limbs.candidate.top;
    const mpz_class N = test::candidateMpz(limbs);

    // Operands as the exponentiation sees them: below 2N, with the extremes, all nines, and
    // top indices one above the real top.
    struct Operand {
      DecimalLimbs limbs{};
      mpz_class value;
    };
    std::vector<Operand> operands;
    auto add = [&](const mpz_class& v, int extraTop) {
      Operand op;
      op.value = v;
      op.limbs.top = test::mpzToLimbs(op.limbs, v, base) + extraTop;
      operands.push_back(op);
    };
    add(0, 0);
    add(1, 0);
    add(1, 1);
    add(N - 1, 0);
    add(N, 0);
    add(N + 1, 1);
    add(test::randomBelow(rng, N), 0);
    add(test::randomBelow(rng, 2 * N), 1);
    Operand nines;
    for (int i = 0; i <= cT; ++i) nines.limbs[i] = base - 1;
    nines.limbs.top = cT;
    nines.value = test::limbsToMpz(nines.limbs, base);
    operands.push_back(nines);

    for (const Operand& row : operands) {
      for (const Operand& col : operands) {
        const int top = row.limbs.top + col.limbs.top + 1;
        multiplyLimbs(work, row.limbs, col.limbs, base);
        ASSERT_EQ(work.top, top) << "n=" << n;
        expectProduct(work, row.value, col.value, top, base, "n=" + std::to_string(n));
        moveLimbs(taken, work, top);
        ASSERT_EQ(taken.top, top);
        ASSERT_EQ(test::limbsToMpz(taken, base), row.value * col.value);
      }
      // A square passes one table as both operands.
      const int top = 2 * row.limbs.top + 1;
      multiplyLimbs(work, row.limbs, row.limbs, base);
      ASSERT_EQ(work.top, top) << "n=" << n;
      expectProduct(work, row.value, row.value, top, base, "square n=" + std::to_string(n));
      moveLimbs(taken, work, top);
    }
    // Every move left the work table all zero again.
    for (double slot : work.slots) ASSERT_EQ(slot, 0) << "n=" << n;
    EXPECT_EQ(work.top, 0) << "n=" << n;
  }
}

TEST(MoveLimbs, CopiesTheRangeAndZeroesIt) {
  DecimalLimbs work{};
  DecimalLimbs destination{};
  destination.slots.fill(777);
  for (int i = 0; i <= 5; ++i) work[i] = 10 + i;
  work[9] = 5;  // above the moved range: stays where it is
  moveLimbs(destination, work, 5);
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(destination[i], 10 + i) << "slot " << i;
    EXPECT_EQ(work[i], 0) << "slot " << i;
  }
  EXPECT_EQ(destination.top, 5);
  EXPECT_EQ(destination[6], 777);
  EXPECT_EQ(destination[9], 777);
  EXPECT_EQ(work[9], 5);

  moveLimbs(destination, work, LIMB_SLOTS - 1);
  EXPECT_EQ(destination[9], 5);
  EXPECT_EQ(destination.top, LIMB_SLOTS - 1);
  for (double slot : work.slots) EXPECT_EQ(slot, 0);
  EXPECT_EQ(work.top, 0);
}

TEST(FindTopLimb, ReturnsTheHighestNonZeroSlotOrThePreviousTop) {
  struct Case {
    std::vector<double> slots;  // slot 0 first
    int highIndex;
    int previousTop;
    int expected;
  };
  const Case cases[] = {
      {{3, 0, 7, 0, 0}, 4, 9, 2},  // zero slots at and below highIndex are skipped
      {{3, 0, 7}, 2, 9, 2},
      {{3, 0, 7, 5}, 2, 9, 2},  // a limb above highIndex is not looked at
      {{3, 0, 0}, 2, 9, 0},
      {{0, 0, 0, 0}, 3, 6, 6},  // all zero: the stale top stays
      {{0}, 0, 4, 4},
  };
  for (const Case& c : cases) {
    DecimalLimbs table{};
    for (std::size_t i = 0; i < c.slots.size(); ++i) table[static_cast<int>(i)] = c.slots[i];
    EXPECT_EQ(findTopLimb(table, c.highIndex, c.previousTop), c.expected)
        << "highIndex=" << c.highIndex << " slots=" << test::limbsText(table, 4);
  }
}

}  // namespace
}  // namespace primi
