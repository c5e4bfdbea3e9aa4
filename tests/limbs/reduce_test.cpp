// Reduction modulo the candidate: the worked examples step by step, and properties against GMP.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "limb_operands.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/reduce.hpp"
#include "support/limb_oracle.hpp"
#include "support/limb_product.hpp"

namespace primi {
namespace {

// The candidate's limbs set up from its text by the program's own pass.
struct Candidate {
  CandidateLimbs limbs;

  explicit Candidate(const std::string& text) { setUpCandidateLimbs(limbs, text); }
  const DecimalLimbs& n() const { return limbs.candidate; }
  double base() const { return limbs.limbBase; }
};

// A value with the given slots, slot 0 first, and top index top.
DecimalLimbs limbsOf(const std::vector<double>& slots, int top) {
  DecimalLimbs t{};
  for (std::size_t i = 0; i < slots.size(); ++i) t[static_cast<int>(i)] = slots[i];
  t.top = top;
  return t;
}

// The walk and the trim replayed step by step, to tell how many steps a reduction takes and
// which shift its last step had.
struct Replay {
  DecimalLimbs table{};
  int lastShift = 0;
  int steps = 0;
};

Replay replayReduction(const DecimalLimbs& input, const DecimalLimbs& n, double base) {
  const int t = input.top;
  Replay replay{input, n.top + 1, 0};
  DecimalLimbs& table = replay.table;
  for (int p = t; p >= n.top + 1;) {
    replay.lastShift = reductionStep(table, p, n, base);
    ++replay.steps;
    if (table[p] == 0) --p;
  }
  if (t >= n.top) {
    while (table[n.top] > n[n.top]) {
      replay.lastShift = reductionStep(table, n.top + 1, n, base);
      ++replay.steps;
    }
  }
  return replay;
}

TEST(ReduceModCandidate, SquareOfNMinusOneStepByStep) {
  const Candidate c("1000000000039");
  const DecimalLimbs& n = c.n();
  ASSERT_EQ(test::limbsText(n, 1), "39, 100000");

  const DecimalLimbs input = limbsOf({1444, 7600000, 0, 1000}, 3);
  ASSERT_EQ(test::limbsToMpz(input, 1e7), mpz_class("1000000000076000000001444"));

  struct Step {
    int p;
    int shift;
    const char* slots;
  };
  const Step steps[] = {
      {3, 2, "1444, 3700039, 100000, 0"}, {2, 2, "3901, 0, 1, 0"}, {2, 2, "40, 100000, 0, 0"}};
  DecimalLimbs t = input;
  for (const Step& s : steps) {
    EXPECT_EQ(reductionStep(t, s.p, n, c.base()), s.shift) << "p=" << s.p;
    EXPECT_EQ(test::limbsText(t, 3), s.slots) << "p=" << s.p;
  }

  t = input;
  EXPECT_EQ(reduceModCandidate(t, n, c.base()), 2);
  EXPECT_EQ(test::limbsText(t, 3), "40, 100000, 0, 0");  // N + 1, not 1
  EXPECT_EQ(t.top, 3);                                   // the top index is the caller's
  EXPECT_EQ(replayReduction(input, n, c.base()).steps, 3);
}

TEST(ReduceModCandidate, WorkedInputsForTwoCandidates) {
  struct Case {
    const char* candidate;
    const char* input;
    int t;  // the input's top index as the caller passes it
    const char* result;
    int shift;
    int steps;
  };
  const Case cases[] = {
      // 2N - 1: one trim step, giving N - 1.
      {"1000000000039", "2000000000077", 1, "1000000000038", 2, 1},
      // N and 0 are left alone; so is N + 1.
      {"1000000000039", "1000000000039", 1, "1000000000039", 2, 0},
      {"1000000000039", "1000000000040", 1, "1000000000040", 2, 0},
      {"1000000000039", "0", 1, "0", 2, 0},
      {"1000000000039", "0", 3, "0", 2, 2},  // zero top slots: q = 0 steps move the walk down
      // (N - 1)^2 with the top limb 999999: two steps, giving N + 1.
      {"9999999000001", "99999980000001000000000000", 3, "9999999000002", 2, 2},
      // A last step with the one-limb estimate returns candidateTop.
      {"99999985000001", "999999900000000000000", 2, "49999990000000", 1, 1},
  };
  for (const Case& c : cases) {
    const Candidate candidate(c.candidate);
    const DecimalLimbs& n = candidate.n();
    const double base = candidate.base();
    DecimalLimbs input{};
    ASSERT_LE(test::mpzToLimbs(input, mpz_class(c.input), base), c.t) << c.input;
    input.top = c.t;
    DecimalLimbs t = input;
    EXPECT_EQ(reduceModCandidate(t, n, base), c.shift) << "N=" << c.candidate << " in=" << c.input;
    EXPECT_EQ(test::limbsToMpz(t, n.top, base), mpz_class(c.result))
        << "N=" << c.candidate << " in=" << c.input;
    EXPECT_EQ(replayReduction(input, n, base).steps, c.steps)
        << "N=" << c.candidate << " in=" << c.input;
  }
}

TEST(ReduceModCandidate, StepAtAZeroSlotMayOnlyMoveOn) {
  const Candidate c("1000000000039");
  DecimalLimbs t = limbsOf({5, 100000, 0, 0}, 3);  // slot 2 is 0 and slot 1 is below D
  const DecimalLimbs before = t;
  EXPECT_EQ(reductionStep(t, 3, c.n(), c.base()), 2);
  EXPECT_EQ(reductionStep(t, 2, c.n(), c.base()), 2);
  EXPECT_EQ(t, before);
}

TEST(ReduceModCandidate, ShortInputIsLeftUnchanged) {
  // Top index below candidateTop: no walk and no trim, whatever the limbs.
  const Candidate c("1000000000000000000000000000001");  // 31 digits, width 7
  const DecimalLimbs& n = c.n();
  ASSERT_EQ(n.top, 4);
  std::mt19937_64 rng(77);
  for (int t = 0; t < n.top; ++t) {
    DecimalLimbs table{};
    test::fillRandomLimbs(rng, table, t, c.base());
    table[t] = c.base() - 1;
    const DecimalLimbs before = table;
    EXPECT_EQ(reduceModCandidate(table, n, c.base()), n.top + 1) << "t=" << t;
    EXPECT_EQ(table, before) << "t=" << t;
  }
}

// The result of reducing input (top index t): congruent, no limb above cT, every limb in
// range, below 2N with T(cT) <= c when t >= cT, unchanged when t < cT; N - 1 comes out exactly.
void checkReduction(const DecimalLimbs& input, const CandidateLimbs& limbs, const std::string& what,
                    bool replay = false) {
  const DecimalLimbs& n = limbs.candidate;
  const double base = limbs.limbBase;
  const int t = input.top;
  const int cT = n.top;
  const double c = n[cT];
  const mpz_class N = test::candidateMpz(limbs);
  const mpz_class x = test::limbsToMpz(input, base);

  DecimalLimbs table = input;
  const int shift = reduceModCandidate(table, n, base);
  const mpz_class result = test::limbsToMpz(table, cT, base);
  // Built only when a check fails.
  const auto operands = [&] {
    return what + " N=" + N.get_str() + " x=" + x.get_str() + " t=" + std::to_string(t);
  };

  ASSERT_EQ(mpz_class(result % N), mpz_class(x % N)) << operands();
  const int bad = test::misplacedLimb(table, cT, base);
  ASSERT_EQ(bad, -1) << operands() << " slot " << bad;
  ASSERT_EQ(table.top, t) << operands();
  if (t >= cT) {
    ASSERT_LE(table[cT], c) << operands();
    ASSERT_LT(result, 2 * N) << operands();
  } else {
    ASSERT_EQ(table, input) << operands();
  }
  if (x % N == N - 1) {
    ASSERT_EQ(result, N - 1) << operands();
  }
  if (x % N == 0) {
    ASSERT_TRUE(result == 0 || result == N) << operands();
  }

  if (replay) {
    const Replay steps = replayReduction(input, n, base);
    ASSERT_EQ(shift, steps.lastShift) << operands();
    ASSERT_EQ(table, steps.table) << operands();
  }
}

TEST(ReduceModCandidate, PropertiesAgainstGmpForEveryDigitCount) {
  std::mt19937_64 rng(9001);
  DecimalLimbs work{};
  for (int n = 13; n <= 251; ++n) {
    // A random candidate, and by turns one whose top limb is as small as its width allows (the
    // slowest case) or one of all nines.
    std::string small = test::randomOddText(rng, n);
    const Candidate probe(small);
    const auto topDigits =
        small.size() - static_cast<std::size_t>(probe.n().top * probe.limbs.limbWidth);
    small.replace(0, topDigits, "1" + std::string(topDigits - 1, '0'));
    const std::string candidates[] = {
        test::randomOddText(rng, n),
        n % 2 == 0 ? small : std::string(static_cast<std::size_t>(n), '9')};
    for (const std::string& text : candidates) {
      const Candidate candidate(text);
      const CandidateLimbs& limbs = candidate.limbs;
      const double base = limbs.limbBase;
      const int cT = limbs.candidate.top;
      const mpz_class N = test::candidateMpz(limbs);
      const std::string what = "digits=" + std::to_string(n);

      // Products of values below 2N at the top index the multiplication gives them.
      const mpz_class factors[] = {0,
                                   1,
                                   N - 1,
                                   N,
                                   N + 1,
                                   2 * N - 1,
                                   test::randomBelow(rng, N),
                                   test::randomBelow(rng, 2 * N)};
      DecimalLimbs a{};
      DecimalLimbs b{};
      for (const mpz_class& fa : factors) {
        const mpz_class fb = test::randomBelow(rng, 2 * N);
        test::mpzToLimbs(a, fa, base);
        test::mpzToLimbs(b, fb, base);
        multiplyLimbs(work, a, b, base);
        DecimalLimbs input{};
        moveLimbs(input, work, a.top + b.top + 1);
        checkReduction(input, limbs, what + " product");
        if (HasFatalFailure()) return;
        multiplyLimbs(work, a, a, base);
        input.slots.fill(0);
        moveLimbs(input, work, 2 * a.top + 1);
        checkReduction(input, limbs, what + " square");
        if (HasFatalFailure()) return;
      }

      // Values congruent to N - 1, and to 0, of every length up to a square's.
      for (int round = 0; round < 4; ++round) {
        const mpz_class m = test::randomBelow(rng, N * (round + 1));
        const mpz_class congruent[] = {mpz_class(N - 1 + m * N), mpz_class(m * N),
                                       mpz_class(N - 1 + round * N)};
        for (const mpz_class& x : congruent) {
          DecimalLimbs input{};
          test::mpzToLimbs(input, x, base);
          checkReduction(input, limbs, what + " congruent");
          if (HasFatalFailure()) return;
        }
      }

      // Random limbs and all nines at the top indices around cT and a square's, the top slot
      // sometimes 0.
      std::uniform_int_distribution<int> anyTop(0, 2 * cT + 2);
      for (int t : {0, cT - 1, cT, cT + 1, 2 * cT + 1, 2 * cT + 2, anyTop(rng)}) {
        DecimalLimbs input{};
        test::fillRandomLimbs(rng, input, t, base);
        if (t % 3 == 0) input[t] = 0;
        checkReduction(input, limbs, what + " random", true);
        if (HasFatalFailure()) return;
        for (int i = 0; i <= t; ++i) input[i] = base - 1;
        checkReduction(input, limbs, what + " nines", true);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace primi
