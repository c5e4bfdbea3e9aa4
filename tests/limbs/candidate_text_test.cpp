// Splitting the candidate text into limbs and rebuilding it after a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "limb_operands.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

// The candidate's limbs and work tables, set up from a text by the program's own pass.
struct Limbs {
  CandidateLimbs limbs;

  void setUp(const std::string& text) { setUpCandidateLimbs(limbs, text); }
  void rebuild(std::string& text) {
    rebuildCandidateText(text, limbs.candidate, limbs.limbWidth, limbs.limbBase);
  }
};

// The text's digit group of limb i: the leftmost 1..k digits for the top limb, k digits for
// every limb below it, counted from the right.
std::string digitGroup(const std::string& text, int i, int top, int k) {
  const int n = static_cast<int>(text.size());
  if (i == top) return text.substr(0, static_cast<std::size_t>(n - top * k));
  return text.substr(static_cast<std::size_t>(n - (i + 1) * k), static_cast<std::size_t>(k));
}

// Every limb in range, nothing above the top, each limb the value of its digit group, the
// groups below the top k digits long.
void expectWellFormed(const CandidateLimbs& limbs, const std::string& text) {
  const int k = limbs.limbWidth;
  const int top = limbs.candidate.top;
  ASSERT_GT(static_cast<int>(text.size()), top * k) << "text=" << text;
  ASSERT_LE(static_cast<int>(text.size()), (top + 1) * k) << "text=" << text;
  for (int i = 0; i < LIMB_SLOTS; ++i) {
    const double limb = limbs.candidate[i];
    if (i > top) {
      ASSERT_EQ(limb, 0) << "slot " << i << " text=" << text;
      continue;
    }
    ASSERT_TRUE(limb >= 0 && limb < limbs.limbBase) << "slot " << i << " text=" << text;
    const std::string group = digitGroup(text, i, top, k);
    if (i < top) {
      ASSERT_EQ(static_cast<int>(group.size()), k) << "text=" << text;
    }
    ASSERT_EQ(std::stod(group), limb) << "slot " << i << " text=" << text;
  }
}

TEST(CandidateText, SplitsIntoGroupsFromTheRight) {
  Limbs t;
  t.setUp("12345678901000000007");
  EXPECT_EQ(t.limbs.digitCount, 20);
  EXPECT_EQ(t.limbs.limbWidth, 7);
  ASSERT_EQ(t.limbs.candidate.top, 2);
  EXPECT_EQ(test::limbsText(t.limbs.candidate, 3), "7, 7890100, 123456, 0");
  expectWellFormed(t.limbs, "12345678901000000007");

  // Limb counts at the edges: 13 digits in 7 + 6, 14 in two full limbs, 15 in three of 5.
  struct Case {
    const char* text;
    int top;
    const char* limbs;
  };
  const Case cases[] = {{"1000000000039", 1, "39, 100000"},
                        {"99999990000001", 1, "1, 9999999"},
                        {"123451234512345", 2, "12345, 12345, 12345"}};
  for (const Case& c : cases) {
    t.setUp(c.text);
    ASSERT_EQ(t.limbs.candidate.top, c.top) << c.text;
    EXPECT_EQ(test::limbsText(t.limbs.candidate, c.top), c.limbs) << c.text;
  }
}

TEST(CandidateText, SplitMatchesTheDecimalValueForEveryDigitCount) {
  std::mt19937_64 rng(1301);
  Limbs t;
  for (int n = 13; n <= 251; ++n) {
    for (int round = 0; round < 3; ++round) {
      std::string text = test::randomOddText(rng, n);
      if (round == 1) text.replace(1, text.size() - 2, text.size() - 2, '0');  // zero groups
      t.setUp(text);
      const int k = t.limbs.limbWidth;
      ASSERT_EQ(t.limbs.candidate.top, (n + k - 1) / k - 1) << "text=" << text;
      ASSERT_EQ(test::candidateMpz(t.limbs), mpz_class(text)) << "text=" << text;
      expectWellFormed(t.limbs, text);
    }
  }
}

TEST(CandidateText, RebuildCarriesInsideTheTopLimb) {
  Limbs t;
  std::string text(19, '9');
  t.setUp(text);
  ASSERT_EQ(t.limbs.limbWidth, 7);
  t.limbs.candidate[0] += 2;
  t.rebuild(text);
  EXPECT_EQ(t.limbs.candidate.top, 2);
  EXPECT_EQ(test::limbsText(t.limbs.candidate, 3), "1, 0, 100000, 0");
  // The top limb with its own digits, the lower ones padded to 0000001 and 0000000.
  EXPECT_EQ(text, "10000000000000000001");
  expectWellFormed(t.limbs, text);
}

TEST(CandidateText, RebuildCarriesOutOfTheTopLimb) {
  Limbs t;
  std::string text(21, '9');
  t.setUp(text);
  ASSERT_EQ(t.limbs.limbWidth, 7);
  ASSERT_EQ(t.limbs.candidate.top, 2);
  t.limbs.candidate[0] += 2;
  t.rebuild(text);
  EXPECT_EQ(t.limbs.candidate.top, 3);
  EXPECT_EQ(test::limbsText(t.limbs.candidate, 4), "1, 0, 0, 1, 0");
  // The new top limb 1 is one digit.
  EXPECT_EQ(text, "1000000000000000000001");
  expectWellFormed(t.limbs, text);
  // The next pass chooses the width for 22 digits.
  t.setUp(text);
  EXPECT_EQ(t.limbs.limbWidth, 6);
  EXPECT_EQ(test::candidateMpz(t.limbs), mpz_class(text));
}

TEST(CandidateText, RebuildAfterStepsMatchesTheValuePlusTheStep) {
  std::mt19937_64 rng(2602);
  Limbs t;
  for (int n = 13; n <= 251; ++n) {
    for (int round = 0; round < 3; ++round) {
      std::string text = test::randomOddText(rng, n);
      // Trailing nines make the carry run through several limbs, or through all of them.
      if (round == 1)
        text.replace(text.size() / 2, std::string::npos, text.size() - text.size() / 2, '9');
      if (round == 2) text.assign(static_cast<std::size_t>(n), '9');
      const double step = round == 0 ? 4 : 2;
      const mpz_class expected = mpz_class(text) + static_cast<long>(step);
      t.setUp(text);
      const int width = t.limbs.limbWidth;
      t.limbs.candidate[0] += step;
      t.rebuild(text);
      ASSERT_EQ(text, expected.get_str()) << "n=" << n << " step=" << step;
      ASSERT_EQ(t.limbs.limbWidth, width);
      ASSERT_EQ(test::candidateMpz(t.limbs), expected) << "text=" << text;
      expectWellFormed(t.limbs, text);
      // The digit count from the limbs alone is the text's length, also after a carry that
      // added a digit (n nines).
      ASSERT_EQ(candidateDigitCount(t.limbs.candidate, width), static_cast<int>(text.size()))
          << "text=" << text;
    }
  }
}

TEST(CandidateText, CarryAloneThenTextEqualsTheRebuild) {
  // The halves of the rebuild, with the carry's early stop, leave what the rebuild leaves.
  std::mt19937_64 rng(2603);
  for (int n = 13; n <= 251; n += 7) {
    for (const int nines : {0, 1, 3, 6, 7, 8, 13, n}) {
      std::string text = test::randomOddText(rng, n);
      const int tail = std::min(nines, n);
      text.replace(static_cast<std::size_t>(n - tail), std::string::npos,
                   static_cast<std::size_t>(tail), '9');
      Limbs whole;
      Limbs halves;
      whole.setUp(text);
      halves.setUp(text);
      std::string rebuilt = text;
      whole.limbs.candidate[0] += 2;
      whole.rebuild(rebuilt);
      halves.limbs.candidate[0] += 2;
      carryCandidateLimbs(halves.limbs.candidate, halves.limbs.limbBase);
      std::string written;
      writeCandidateText(written, halves.limbs.candidate, halves.limbs.limbWidth);
      ASSERT_EQ(written, rebuilt) << "text=" << text;
      ASSERT_EQ(halves.limbs.candidate.top, whole.limbs.candidate.top);
      ASSERT_EQ(test::limbsText(halves.limbs.candidate, halves.limbs.candidate.top),
                test::limbsText(whole.limbs.candidate, whole.limbs.candidate.top));
    }
  }
}

TEST(CandidateText, RebuildReusesTheTextStorageOnceWarm) {
  Limbs t;
  std::string text = "1234567890123456789012345678901";
  t.setUp(text);
  t.limbs.candidate[0] += 2;
  t.rebuild(text);  // warm-up
  const char* storage = text.data();
  const std::size_t capacity = text.capacity();
  for (int i = 0; i < 50; ++i) {
    t.limbs.candidate[0] += 2;
    t.rebuild(text);
    ASSERT_EQ(text.data(), storage);
    ASSERT_EQ(text.capacity(), capacity);
  }
  EXPECT_EQ(text, "1234567890123456789012345679003");  // 51 steps of 2
}

TEST(CandidateText, TopLimbOfZeroRebuildsAsOneZeroDigit) {
  // A starting text with leading zeros can leave a top limb of 0.
  Limbs t;
  std::string text = "0000000123456789";
  t.setUp(text);
  ASSERT_EQ(t.limbs.limbWidth, 6);
  ASSERT_EQ(t.limbs.candidate.top, 2);
  EXPECT_EQ(t.limbs.candidate[2], 0);
  t.limbs.candidate[0] += 2;
  t.rebuild(text);
  EXPECT_EQ(text, "0000123456791");
}

}  // namespace
}  // namespace primi
