// Answers through the console: prompt, echo and line end, the text and number rules, refusals.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "support/scripted_console.hpp"

namespace primi {
namespace {

// The tests queue typed lines and keys on a ScriptedConsole, run a Console over it and check the
// exact screen text. One ask call covers the whole exchange: a refused line brings the message and
// the prompt again, then the next queued line is read, so refusal cases queue a good second
// answer. Once the input runs out or the output fails, an ask returns no value. REDO begins with a
// newline that follows the answer's own line end, so an empty line stands above the message.
const std::string REDO = "\nRedo from start\n";

TEST(ConsoleAsk, AcceptedTextAnswers) {
  struct TextCase {
    std::string line;
    std::string answer;
  };
  // Leading blanks and tabs go, but a tab at the end stays. Quotes keep the comma and blanks
  // inside them, and a missing closing quote is accepted.
  const TextCase cases[] = {
      {"S", "S"},
      {"  S  ", "S"},
      {"\t\tS", "S"},
      {"", ""},
      {"   ", ""},
      {"a b", "a b"},
      {"a\t", "a\t"},  // only blanks are removed at the end
      {"\"a, b \"", "a, b "},
      {"  \"x\"  ", "x"},
      {"\"abc", "abc"},
      {"\"\"", ""},
      {"12a", "12a"},
  };
  for (const TextCase& c : cases) {
    test::ScriptedConsole io;
    io.line(c.line);
    Console console(io);
    const std::optional<std::string> answer = console.askText("N : ", PromptMark::None);
    ASSERT_TRUE(answer.has_value()) << "line=" << c.line;
    EXPECT_EQ(*answer, c.answer) << "line=" << c.line;
    // The line is echoed as typed, then the line end.
    EXPECT_EQ(io.screen(), "N : " + c.line + "\n") << "line=" << c.line;
    EXPECT_EQ(console.lineFill(), 0);
  }
}

TEST(ConsoleAsk, RefusedTextAnswersAskAgain) {
  // A comma outside quotes is refused even with nothing after it, and so is text behind a closing
  // quote; a doubled quote does not stand for one quote mark.
  const std::string refused[] = {"a,b", "a,", ",", "\"x\" y", "\"a\"\"b\"", "  x , y"};
  for (const std::string& line : refused) {
    test::ScriptedConsole io;
    io.line(line).line("ok");
    Console console(io);
    const std::optional<std::string> answer = console.askText("N : ", PromptMark::None);
    ASSERT_TRUE(answer.has_value()) << "line=" << line;
    EXPECT_EQ(*answer, "ok");
    EXPECT_EQ(io.screen(), "N : " + line + "\n" + REDO + "N : ok\n") << "line=" << line;
  }
}

TEST(ConsoleAsk, AskMarkAddsQuestionMarkAndBlank) {
  test::ScriptedConsole io;
  io.line("s");
  Console console(io);
  EXPECT_EQ(console.askText(" ", PromptMark::Question), "s");
  EXPECT_EQ(io.screen(), " ? s\n");
  // Reading starts with three columns filled: the prompt's own blank and the two characters of the
  // mark.
  EXPECT_EQ(io.readLineColumns(), std::vector<int>{3});
}

TEST(ConsoleAsk, AcceptedNumberAnswers) {
  struct NumberCase {
    std::string line;
    double value;
  };
  // Blanks between digits are dropped, so "4 2" is 42, and D marks an exponent as e does. A bare
  // sign counts as 0, and an exponent without digits as none. 1e-400 is too small for a double and
  // becomes 0 without a refusal.
  const NumberCase cases[] = {
      {"42", 42},    {" 42 ", 42}, {"4 2", 42},  {"1e3", 1000}, {"1D3", 1000},
      {"", 0},       {"   ", 0},   {"-7", -7},   {"+.5", .5},   {"2.5", 2.5},
      {"1e-400", 0}, {"+", 0},     {"\t3\t", 3}, {"1e", 1},
  };
  for (const NumberCase& c : cases) {
    test::ScriptedConsole io;
    io.line(c.line);
    Console console(io);
    const std::optional<double> value = console.askNumber("K? ", PromptMark::None);
    ASSERT_TRUE(value.has_value()) << "line=" << c.line;
    EXPECT_EQ(*value, c.value) << "line=" << c.line;
    EXPECT_EQ(io.screen(), "K? " + c.line + "\n") << "line=" << c.line;
  }
}

TEST(ConsoleAsk, RefusedNumberAnswersAskAgain) {
  struct RefusalCase {
    std::string line;
    std::string message;  // what follows the answer's line end
  };
  // An exponent with no digits before it is refused, unlike a bare sign. The last case is 10^400:
  // neither its 201 digits nor its e200 would overflow a double alone, but together they do.
  const RefusalCase cases[] = {
      {"abc", REDO},
      {"12abc", REDO},
      {"3,4", REDO},
      {"12 3x", REDO},
      {"&H10", REDO},  // no hexadecimal prefixes
      {"&O17", REDO},
      {"12#", REDO},  // no type marks
      {"12%", REDO},
      {"\"3\"", REDO},
      {"e5", REDO},
      {"1e400", "\nOverflow" + REDO},
      {"-1E400", "\nOverflow" + REDO},
      {"1" + std::string(200, '0') + "e200", "\nOverflow" + REDO},
  };
  for (const RefusalCase& c : cases) {
    test::ScriptedConsole io;
    io.line(c.line).line("9");
    Console console(io);
    const std::optional<double> value = console.askNumber("K? ", PromptMark::None);
    ASSERT_TRUE(value.has_value()) << "line=" << c.line;
    EXPECT_EQ(*value, 9);
    std::string echoed = c.line.substr(0, 255);
    // The echo wraps at 80 columns like every other output.
    for (std::size_t at = 77; at < echoed.size(); at += 81) echoed.insert(at, "\n");
    EXPECT_EQ(io.screen(), "K? " + echoed + "\n" + c.message + "K? 9\n") << "line=" << c.line;
  }
}

TEST(ConsoleAsk, EchoWrapsAtEightyColumnsFromThePrompt) {
  test::ScriptedConsole io;
  const std::string answer(100, '7');
  io.line(answer);
  Console console(io);
  console.printText("abc", PrintEnd::Stay);
  // A prompt is not moved by the fit rule, even when it does not fit.
  const std::string prompt(80, 'p');
  // After "abc" the row has room for 77 of the 80 p's; the other three wrap, so the answer starts
  // at column 3 and 77 of its digits fit before the next wrap.
  EXPECT_EQ(console.askText(prompt, PromptMark::None), answer);
  EXPECT_EQ(io.screen(), "abc" + std::string(77, 'p') + "\nppp" + std::string(77, '7') + "\n" +
                             std::string(23, '7') + "\n");
  EXPECT_EQ(io.readLineColumns(), std::vector<int>{3});
}

TEST(ConsoleAsk, EditorEchoIsCountedNotRepeated) {
  // A backend that shows the answer itself: the console only follows the line fill.
  struct EchoCase {
    int promptLength;
    int answerLength;
  };
  // 33 + 47 fills the row to exactly 80, where the wrap still waits, and 33 + 48 is one character
  // past it. 0 + 80 fills a row with the answer alone; 33 + 200 runs into a third row.
  const EchoCase cases[] = {{33, 0}, {33, 10}, {33, 47}, {33, 48}, {0, 80}, {33, 200}};
  for (const EchoCase& c : cases) {
    test::ScriptedConsole plain;
    test::ScriptedConsole editor;
    editor.setEchoes(true);
    for (test::ScriptedConsole* io : {&plain, &editor}) {
      io->line(std::string(c.answerLength, 'a'));
      Console console(*io);
      console.askText(std::string(c.promptLength, 'p'), PromptMark::None);
      console.printText("next", PrintEnd::Stay);
    }
    EXPECT_EQ(editor.screen(), plain.screen())
        << "prompt=" << c.promptLength << " answer=" << c.answerLength;
  }
}

TEST(ConsoleAsk, EndOfInputEndsTheDialogueAfterALineEnd) {
  {
    test::ScriptedConsole io;
    Console console(io);
    EXPECT_FALSE(console.askText("N : ", PromptMark::None).has_value());
    EXPECT_TRUE(console.ended());
    EXPECT_EQ(io.screen(), "N : \n");
  }
  {
    // Ending after a refusal: the refusal stays, the prompt gets its line end.
    test::ScriptedConsole io;
    io.line("x").endOfInput().line("7");
    Console console(io);
    EXPECT_FALSE(console.askNumber("K? ", PromptMark::None).has_value());
    EXPECT_TRUE(console.ended());
    EXPECT_EQ(io.screen(), "K? x\n" + REDO + "K? \n");
    // Just "x" was taken: the end marker and the line behind it both still count as pending, so
    // the ask did not read past the end.
    EXPECT_EQ(io.pending(), 2u);
  }
  {
    // At the key wait on an empty line nothing more is written.
    test::ScriptedConsole io;
    Console console(io);
    console.printText("wait", PrintEnd::LineEnd);
    EXPECT_FALSE(console.waitForKey());
    EXPECT_TRUE(console.ended());
    EXPECT_EQ(io.screen(), "wait\n");
  }
  {
    test::ScriptedConsole io;
    io.key();
    Console console(io);
    console.printText("wait", PrintEnd::Stay);
    EXPECT_TRUE(console.waitForKey());
    EXPECT_FALSE(console.ended());
    // The single queued key went to the first wait, so this one meets the end of input. The two
    // waits together add one line end to the open line.
    EXPECT_FALSE(console.waitForKey());
    EXPECT_EQ(io.screen(), "wait\n");
  }
}

TEST(ConsoleAsk, AGoneOutputEndsTheConsoleAndNothingMoreIsRead) {
  const IoFault faults[] = {{IoFault::Kind::OutputClosed, EPIPE},
                            {IoFault::Kind::WriteFailed, ENOSPC}};
  for (const IoFault& fault : faults) {
    test::ScriptedConsole io;
    io.line("100").key();
    io.failOutputAfter(1, fault);
    Console console(io);
    console.printText("calcolo", PrintEnd::LineEnd);
    EXPECT_TRUE(console.ended()) << "the line end was the last thing shown";
    // Neither this ask nor the key wait touches the script once the output is gone, and the prompt
    // never reaches the screen.
    EXPECT_FALSE(console.askText("N : ", PromptMark::None).has_value());
    EXPECT_FALSE(console.waitForKey());
    EXPECT_EQ(io.pending(), 2u) << "the answers stay unread";
    EXPECT_EQ(io.screen(), "calcolo\n");
  }
}

TEST(ConsoleAsk, EndProgramPrintsNothing) {
  test::ScriptedConsole io;
  Console console(io);
  console.printText("x", PrintEnd::Stay);
  // Unlike the end of input at a prompt, this leaves the open line without a line end, and it
  // waits for no key.
  console.endProgram();
  EXPECT_TRUE(console.ended());
  EXPECT_EQ(io.screen(), "x");
  EXPECT_EQ(io.keyReads(), 0);
}

}  // namespace
}  // namespace primi
