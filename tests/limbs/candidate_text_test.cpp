// Splitting the candidate text into limbs and rebuilding it after a step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "limb_operands.hpp"
#include "limbs/candidate_text.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

// Every limb in range, nothing above the top, each group text the zero-padded limb.
void expectWellFormed(const LimbTables& tables, const std::string& text) {
  const int k = static_cast<int>(tables.limbWidth);
  for (int i = 0; i < static_cast<int>(LIMB_SLOTS); ++i) {
    const double limb = tables.candidate[static_cast<std::size_t>(i)];
    if (i > tables.candidateTop) {
      ASSERT_EQ(limb, 0) << "slot " << i << " text=" << text;
      continue;
    }
    ASSERT_TRUE(limb >= 0 && limb < tables.limbBase) << "slot " << i << " text=" << text;
    const std::string& group = tables.limbTexts[static_cast<std::size_t>(i)];
    if (i < tables.candidateTop) {
      ASSERT_EQ(static_cast<int>(group.size()), k) << "text=" << text;
    }
    ASSERT_EQ(std::stod(group), limb) << "slot " << i << " text=" << text;
  }
}

TEST(CandidateText, SplitsIntoGroupsFromTheRight) {
  LimbTables tables{};
  test::setUpCandidate(tables, "12345678901000000007");
  EXPECT_EQ(tables.digitCount, 20);
  EXPECT_EQ(tables.limbWidth, 7);
  ASSERT_EQ(tables.candidateTop, 2);
  EXPECT_EQ(tables.limbTexts[0], "0000007");
  EXPECT_EQ(tables.limbTexts[1], "7890100");
  EXPECT_EQ(tables.limbTexts[2], "123456");
  EXPECT_EQ(test::limbsText(tables.candidate, 3), "7, 7890100, 123456, 0");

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
    test::setUpCandidate(tables, c.text);
    ASSERT_EQ(tables.candidateTop, c.top) << c.text;
    EXPECT_EQ(test::limbsText(tables.candidate, c.top), c.limbs) << c.text;
  }
}

TEST(CandidateText, SplitMatchesTheDecimalValueForEveryDigitCount) {
  std::mt19937_64 rng(1301);
  LimbTables tables{};
  for (int n = 13; n <= 251; ++n) {
    for (int round = 0; round < 3; ++round) {
      std::string text = test::randomOddText(rng, n);
      if (round == 1) text.replace(1, text.size() - 2, text.size() - 2, '0');  // zero groups
      test::setUpCandidate(tables, text);
      const int k = static_cast<int>(tables.limbWidth);
      ASSERT_EQ(tables.candidateTop, (n + k - 1) / k - 1) << "text=" << text;
      ASSERT_EQ(test::candidateMpz(tables), mpz_class(text)) << "text=" << text;
      expectWellFormed(tables, text);
    }
  }
}

TEST(CandidateText, RebuildCarriesInsideTheTopLimb) {
  LimbTables tables{};
  std::string text(19, '9');
  test::setUpCandidate(tables, text);
  ASSERT_EQ(tables.limbWidth, 7);
  tables.candidate[0] += 2;
  rebuildCandidateText(tables, text);
  EXPECT_EQ(tables.candidateTop, 2);
  EXPECT_EQ(test::limbsText(tables.candidate, 3), "1, 0, 100000, 0");
  EXPECT_EQ(text, "10000000000000000001");
  EXPECT_EQ(tables.limbTexts[0], "0000001");
  EXPECT_EQ(tables.limbTexts[1], "0000000");
  EXPECT_EQ(tables.limbTexts[2], "100000");
}

TEST(CandidateText, RebuildCarriesOutOfTheTopLimb) {
  LimbTables tables{};
  std::string text(21, '9');
  test::setUpCandidate(tables, text);
  ASSERT_EQ(tables.limbWidth, 7);
  ASSERT_EQ(tables.candidateTop, 2);
  tables.candidate[0] += 2;
  rebuildCandidateText(tables, text);
  EXPECT_EQ(tables.candidateTop, 3);
  EXPECT_EQ(test::limbsText(tables.candidate, 4), "1, 0, 0, 1, 0");
  EXPECT_EQ(text, "1000000000000000000001");
  EXPECT_EQ(tables.limbTexts[3], "1");
  // The next pass chooses the width for 22 digits.
  test::setUpCandidate(tables, text);
  EXPECT_EQ(tables.limbWidth, 6);
  EXPECT_EQ(test::candidateMpz(tables), mpz_class(text));
}

TEST(CandidateText, RebuildAfterStepsMatchesTheValuePlusTheStep) {
  std::mt19937_64 rng(2602);
  LimbTables tables{};
  for (int n = 13; n <= 251; ++n) {
    for (int round = 0; round < 3; ++round) {
      std::string text = test::randomOddText(rng, n);
      // Trailing nines make the carry run through several limbs, or through all of them.
      if (round == 1)
        text.replace(text.size() / 2, std::string::npos, text.size() - text.size() / 2, '9');
      if (round == 2) text.assign(static_cast<std::size_t>(n), '9');
      const double step = round == 0 ? 4 : 2;
      const mpz_class expected = mpz_class(text) + static_cast<long>(step);
      test::setUpCandidate(tables, text);
      const double width = tables.limbWidth;
      tables.candidate[0] += step;
      rebuildCandidateText(tables, text);
      ASSERT_EQ(text, expected.get_str()) << "n=" << n << " step=" << step;
      ASSERT_EQ(tables.limbWidth, width);
      ASSERT_EQ(test::candidateMpz(tables), expected) << "text=" << text;
      expectWellFormed(tables, text);
    }
  }
}

TEST(CandidateText, RebuildReusesTheTextStorageOnceWarm) {
  LimbTables tables{};
  std::string text = "1234567890123456789012345678901";
  test::setUpCandidate(tables, text);
  tables.candidate[0] += 2;
  rebuildCandidateText(tables, text);  // warm-up
  const char* storage = text.data();
  const std::size_t capacity = text.capacity();
  for (int i = 0; i < 50; ++i) {
    tables.candidate[0] += 2;
    rebuildCandidateText(tables, text);
    ASSERT_EQ(text.data(), storage);
    ASSERT_EQ(text.capacity(), capacity);
  }
  EXPECT_EQ(text, "1234567890123456789012345679003");  // 51 steps of 2
}

TEST(CandidateText, TopLimbOfZeroRebuildsAsOneZeroDigit) {
  // A starting text with leading zeros can leave a top limb of 0.
  LimbTables tables{};
  std::string text = "0000000123456789";
  test::setUpCandidate(tables, text);
  ASSERT_EQ(tables.limbWidth, 6);
  ASSERT_EQ(tables.candidateTop, 2);
  EXPECT_EQ(tables.candidate[2], 0);
  tables.candidate[0] += 2;
  rebuildCandidateText(tables, text);
  EXPECT_EQ(text, "0000123456791");
}

}  // namespace
}  // namespace primi
