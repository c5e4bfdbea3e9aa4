// Splitting the candidate text into limbs and rebuilding it after a step.
#include <gtest/gtest.h>

#include <string>

#include "limbs/candidate_text.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

TEST(CandidateText, SplitsIntoGroupsFromTheRight) {
  LimbTables tables{};
  test::setUpCandidate(tables, "12345678901000000007");
  EXPECT_EQ(tables.digitCount, 20);
  EXPECT_EQ(tables.limbWidth, 7);
  EXPECT_EQ(tables.limbBase, 10000000);
  ASSERT_EQ(tables.candidateTop, 2);
  EXPECT_EQ(tables.limbTexts[0], "0000007");
  EXPECT_EQ(tables.limbTexts[1], "7890100");
  EXPECT_EQ(tables.limbTexts[2], "123456");
  EXPECT_EQ(test::limbsText(tables.candidate, 3), "7, 7890100, 123456, 0");
}

}  // namespace
}  // namespace primi
