// Writing through the console: the line fill, the wrap that waits for the next character and
// the fit rule.
#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "support/scripted_console.hpp"

namespace primi {
namespace {

TEST(ConsolePrint, EightyCharactersThenLineEndTakeOneLine) {
  test::ScriptedConsole io;
  Console console(io);
  const std::string full(80, 'a');
  console.printText(full, PrintEnd::LineEnd);
  console.printText("b", PrintEnd::LineEnd);
  EXPECT_EQ(io.screen(), full + "\nb\n");
  EXPECT_EQ(console.lineFill(), 0);
}

TEST(ConsolePrint, LongTextAfterTenCharactersStartsOnANewLine) {
  test::ScriptedConsole io;
  Console console(io);
  const std::string ten(10, 'x');
  const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
  console.printText(ten, PrintEnd::Stay);
  console.printText(hundred, PrintEnd::Stay);
  EXPECT_EQ(io.screen(), ten + "\n" + std::string(80, 'a') + "\n" + std::string(20, 'b'));
  EXPECT_EQ(console.lineFill(), 20);
}

TEST(ConsolePrint, FitRuleMeasuresWhatIsLeftOfTheLine) {
  struct FitCase {
    int before;    // characters already on the line
    int length;    // of the text printed next
    bool newLine;  // whether the text begins a new line
  };
  const FitCase cases[] = {
      {0, 80, false}, {0, 81, false}, {75, 5, false}, {75, 6, true},
      {80, 0, false}, {80, 1, true},  {1, 79, false}, {1, 80, true},
  };
  for (const FitCase& c : cases) {
    test::ScriptedConsole io;
    Console console(io);
    console.printText(std::string(c.before, 'a'), PrintEnd::Stay);
    console.printText(std::string(c.length, 'b'), PrintEnd::Stay);
    std::string expected(c.before, 'a');
    if (c.newLine) expected += '\n';
    std::string text(c.length, 'b');
    // A text of more than 80 characters goes on by the wrap.
    if (c.length > 80) text.insert(80, "\n");
    expected += text;
    EXPECT_EQ(io.screen(), expected) << "before=" << c.before << " length=" << c.length;
  }
}

TEST(ConsolePrint, ANarrowWindowsWidthRulesTheFitAndTheWrap) {
  test::ScriptedConsole io;
  io.setWidth(60);
  Console console(io);
  console.printText(std::string(50, 'a'), PrintEnd::Stay);
  console.printText(std::string(10, 'b'), PrintEnd::Stay);  // fits exactly
  console.printText("c", PrintEnd::Stay);                   // the row is full: a new one
  console.printText(std::string(11, 'd'), PrintEnd::LineEnd);
  console.printText(std::string(61, 'e'), PrintEnd::LineEnd);  // wraps at 60
  EXPECT_EQ(io.screen(), std::string(50, 'a') + std::string(10, 'b') + "\nc" +
                             std::string(11, 'd') + "\n" + std::string(60, 'e') + "\ne\n");
  // The echo of an answer wraps at the same width, and the fill follows it.
  io.setEchoes(true);
  io.line(std::string(70, '7'));
  ASSERT_TRUE(console.askText("N : ", PromptMark::None));
  EXPECT_EQ(io.readLineColumns().back(), 4);
  EXPECT_TRUE(
      io.screen().ends_with("N : " + std::string(56, '7') + "\n" + std::string(14, '7') + "\n"));
}

TEST(ConsolePrint, ANarrowWindowBreaksTextsBetweenWords) {
  struct Case {
    int width;
    std::string_view text;
    std::string_view screen;
  };
  const Case cases[] = {
      {20, "calcolo di numeri PRIMI di qualsiasi grandezza",
       "calcolo di numeri\nPRIMI di qualsiasi\ngrandezza\n"},
      {20, "x aaaaaaaaaaaaaaaaaaaaaaaaa", "x\naaaaaaaaaaaaaaaaaaaa\naaaaa\n"},  // a word too long
      {10, "aaaaaaaaaa bbb", "aaaaaaaaaa\nbbb\n"},    // the blank at the break is the break
      {10, "aaaaaaaaaa  bbb", "aaaaaaaaaa\n bbb\n"},  // of two blanks, the second stays
      {10, " aaaaaaaaaaaa", " aaaaaaaaa\naaa\n"},     // a blank in the first column is no break
  };
  for (const Case& c : cases) {
    test::ScriptedConsole io;
    io.setWidth(c.width);
    Console console(io);
    console.printText(c.text, PrintEnd::LineEnd);
    EXPECT_EQ(io.screen(), c.screen) << c.text;
    EXPECT_EQ(console.lineFill(), 0);
  }
  // At 80 columns a text is cut at the width, blanks or not.
  test::ScriptedConsole io;
  Console console(io);
  const std::string words = std::string(75, 'a') + " bbbbbbbb";
  console.printText(words, PrintEnd::Stay);
  EXPECT_EQ(io.screen(), std::string(75, 'a') + " bbbb\nbbbb");
  // A prompt and its answer wrap at the width, as the editor wraps them.
  test::ScriptedConsole narrow;
  narrow.setWidth(25);
  Console asking(narrow);
  narrow.line("7");
  ASSERT_TRUE(asking.askText("introduci il numero iniziale N : ", PromptMark::None));
  EXPECT_EQ(narrow.screen(), "introduci il numero inizi\nale N : 7\n");
}

TEST(ConsolePrint, ExactlyEightyThenOneCharacterWrapsOnce) {
  test::ScriptedConsole io;
  Console console(io);
  console.printText(std::string(80, 'a'), PrintEnd::Stay);
  EXPECT_EQ(console.lineFill(), 80);
  EXPECT_EQ(io.screen(), std::string(80, 'a'));  // the wrap waits for the next character
  console.printText("x", PrintEnd::Stay);
  EXPECT_EQ(io.screen(), std::string(80, 'a') + "\nx");
  EXPECT_EQ(console.lineFill(), 1);
}

TEST(ConsolePrint, EmptyTextWithLineEndGivesAnEmptyLine) {
  test::ScriptedConsole io;
  Console console(io);
  console.printText("", PrintEnd::LineEnd);
  console.printText("", PrintEnd::LineEnd);
  console.printText("a", PrintEnd::Stay);
  console.printText("", PrintEnd::Stay);
  EXPECT_EQ(io.screen(), "\n\na");
}

TEST(ConsolePrint, NumbersCarryTheirBlanksThroughTheFitRule) {
  test::ScriptedConsole io;
  Console console(io);
  console.printNumber(3, PrintEnd::Stay);
  console.printText(")  ", PrintEnd::Stay);
  console.printNumber(-7, PrintEnd::LineEnd);
  // " 101 " is five characters, so at 76 it no longer fits; " 7 " still does at 77.
  console.printText(std::string(76, 'a'), PrintEnd::Stay);
  console.printNumber(101, PrintEnd::LineEnd);
  console.printText(std::string(77, 'a'), PrintEnd::Stay);
  console.printNumber(7, PrintEnd::LineEnd);
  EXPECT_EQ(io.screen(),
            " 3 )  -7 \n" + std::string(76, 'a') + "\n 101 \n" + std::string(77, 'a') + " 7 \n");
}

TEST(ConsolePrint, ClearScreenResetsTheFill) {
  test::ScriptedConsole io;
  Console console(io);
  console.printText("abc", PrintEnd::Stay);
  console.clearScreen();
  EXPECT_EQ(console.lineFill(), 0);
  console.printText(std::string(80, 'b'), PrintEnd::Stay);
  EXPECT_EQ(io.screen(), "abc\f" + std::string(80, 'b'));
}

}  // namespace
}  // namespace primi
