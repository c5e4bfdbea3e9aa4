// The reading of the arguments and of the lines of "primi -" into requests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.hpp"

namespace primi {
namespace {

CommandLine parse(std::vector<std::string_view> args) {
  return parseCommandLine(args);
}

TEST(CommandLine, ExpressionsBecomeTheirDigits) {
  const CommandLine list = parse({"10^20+3", "4"});
  ASSERT_EQ(list.action, CommandLine::Action::Batch);
  EXPECT_EQ(list.request.startText, "100000000000000000003");
  EXPECT_EQ(list.request.count, 4);
  EXPECT_FALSE(list.request.isRange());
  // Digits only stay as written: the batch form counts leading zeros as the dialogue does.
  EXPECT_EQ(parse({"0007"}).request.startText, "0007");
  EXPECT_EQ(parse({"10^249+1"}).request.startText, "1" + std::string(248, '0') + "1");
  EXPECT_EQ(parse({"10^250-1"}).request.startText, std::string(250, '9'));
  EXPECT_EQ(parse({"10^250"}).action, CommandLine::Action::Refuse);
  EXPECT_EQ(parse({"1e0+1"}).request.startText, "2");
  EXPECT_EQ(parse({"1e0"}).action, CommandLine::Action::Refuse);
}

TEST(CommandLine, CountsUpToTheRangeOfADouble) {
  const std::string largest = "1" + std::string(308, '0');
  EXPECT_EQ(parse({"100", largest}).request.count, 1e308);
  const CommandLine refused = parse({"100", "2" + std::string(308, '0')});
  EXPECT_EQ(refused.action, CommandLine::Action::Refuse);
  EXPECT_TRUE(refused.error.starts_with("QUANTI \x8A troppo grande: "));
}

TEST(CommandLine, TheLinesOfTheInputTakeTheArgumentsOptions) {
  const CommandLine lines = parse({"-t", "3", "-"});
  ASSERT_EQ(lines.action, CommandLine::Action::InputLines);
  EXPECT_EQ(lines.threads, 3u);

  const CommandLine line = parseInputLine(lines, " \t1e3  5 ");
  ASSERT_EQ(line.action, CommandLine::Action::Batch) << line.error;
  EXPECT_EQ(line.request.startText, "1000");
  EXPECT_EQ(line.request.count, 5);
  // A line with no word asks for nothing.
  EXPECT_EQ(parseInputLine(lines, "").action, CommandLine::Action::Dialogue);
  EXPECT_EQ(parseInputLine(lines, " \t ").action, CommandLine::Action::Dialogue);
  // The options of the whole run stay on the command line; a line cannot read lines.
  for (const char* text : {"--threads 2 100", "-t2 100", "--help", "--version", "-"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseInputLine(lines, text).action, CommandLine::Action::Refuse);
  }
  EXPECT_EQ(parseInputLine(lines, "-t2 100").error, "--threads va solo sulla riga di comando");
  // A line's words are CP850 already: a letter outside ASCII is quoted as it is.
  EXPECT_EQ(parseInputLine(lines, "\x8A").error,
            "N deve essere un intero di al massimo 250 cifre: '\x8A'");
}

TEST(CommandLine, TheLinesStandAlone) {
  EXPECT_EQ(parse({"-", "5"}).error, "troppi argomenti: '5'");
  EXPECT_EQ(parse({"--", "-"}).action, CommandLine::Action::InputLines);
}

}  // namespace
}  // namespace primi
