// The prime lines of the small search, held back and written in blocks, against the same lines
// printed item by item through the console's fit rule and number format.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "support/scripted_console.hpp"
#include "texts/dialogue_texts.hpp"

namespace primi {
namespace {

struct Line {
  double ordinal;
  double prime;
};

// The screen of `lines` printed item by item, after `before` (text with PrintEnd::Stay).
std::string itemByItem(const std::vector<Line>& lines, const std::string& before, ListForm form) {
  test::ScriptedConsole io;
  Console console(io, form);
  if (!before.empty()) console.printText(before, PrintEnd::Stay);
  for (const Line& line : lines) {
    if (form == ListForm::Bare) {
      console.printBareLine(std::to_string(static_cast<unsigned long long>(line.prime)));
      continue;
    }
    console.printNumber(line.ordinal, PrintEnd::Stay);
    console.printText(SMALL_PRIME_FRAME, PrintEnd::Stay);
    console.printNumber(line.prime, PrintEnd::Stay);
    console.printText(PRIME_MARK, PrintEnd::LineEnd);
  }
  return io.screen();
}

// The same through the sink; every line must be taken.
std::string throughTheSink(const std::vector<Line>& lines, const std::string& before,
                           ListForm form) {
  test::ScriptedConsole io;
  Console console(io, form);
  if (!before.empty()) console.printText(before, PrintEnd::Stay);
  NumberedPrimeLines numbered(console);
  BarePrimeLines bare(console);
  PrimeLines& sink = form == ListForm::Bare ? static_cast<PrimeLines&>(bare) : numbered;
  for (const Line& line : lines) EXPECT_TRUE(sink.takeSmallPrime(line.ordinal, line.prime));
  sink.flush();
  EXPECT_EQ(console.lineFill(), 0);
  return io.screen();
}

TEST(PrimeLines, SmallPrimeLinesEqualTheItemByItemPrint) {
  // Ordinals and primes of every length; ordinals from 10^15 on leave the plain digits (10^16
  // is written 1D+16), a started line goes through the fit rule, and lists longer than a block.
  std::vector<Line> everyLength;
  double ordinal = 1;
  for (double prime = 3; prime < 9e15; prime = prime * 10 + 7, ordinal = ordinal * 10 + 1) {
    everyLength.push_back({ordinal, prime});
  }
  std::vector<Line> hugeOrdinals = {
      {999999999999999, 101}, {1e15, 103}, {1e15 + 1, 107}, {1e16, 109}, {9007199254740991, 113}};
  // Ordinals one after the other across powers of ten, and starts again lower down.
  std::vector<Line> carries;
  for (const double from : {8.0, 98.0, 99999998.0, 99999999999998.0, 998.0, 5.0}) {
    for (double k = from; k < from + 5; ++k) carries.push_back({k, 1000003});
  }
  // Primes a small gap apart, with carries through their digits and out of the first one, and
  // a smaller prime after a larger one.
  for (const double prime :
       {89.0, 97.0, 101.0, 99999989.0, 100000007.0, 100000037.0, 999999999989.0, 1000000000039.0,
        1000000000061.0, 7.0, 1009.0, 7.0, 9007199254740881.0}) {
    carries.push_back({static_cast<double>(carries.size() + 1), prime});
  }
  std::vector<Line> manyBlocks;
  for (double k = 1; k <= 10000; ++k) manyBlocks.push_back({k, 100000000000 + 2 * k - 1});
  const std::string longText(77, 'x');
  for (const ListForm form : {ListForm::Numbered, ListForm::Bare}) {
    for (const std::vector<Line>* lines : {&everyLength, &hugeOrdinals, &carries, &manyBlocks}) {
      EXPECT_EQ(throughTheSink(*lines, "", form), itemByItem(*lines, "", form));
    }
    if (form == ListForm::Numbered) {
      // The first line then starts on a line of 77 characters: its ordinal moves to a new one.
      EXPECT_EQ(throughTheSink(everyLength, longText, form),
                itemByItem(everyLength, longText, form));
      EXPECT_EQ(throughTheSink(manyBlocks, "ab", form), itemByItem(manyBlocks, "ab", form));
    }
  }
}

TEST(PrimeLines, HeldLinesComeBeforeTheNextLineOfAnotherKind) {
  test::ScriptedConsole io;
  Console console(io);
  NumberedPrimeLines lines(console);
  EXPECT_TRUE(lines.takeSmallPrime(1, 3));
  lines.printTwo();  // not in a real list, but any line of another kind keeps the order
  EXPECT_TRUE(lines.takeLargePrime(3, "1000000000039"));
  EXPECT_EQ(io.screen(),
            " 1 )   3  \x8a PRIMO\n 1 )   2  \x8a PRIMO \n 3 )  p = 1000000000039 \x8a PRIMO\n");
}

TEST(PrimeLines, ALineTakenOnceTheConsoleHasEndedEndsTheList) {
  // The output goes after the second line: the block that meets it is cut there, and the next
  // line taken ends the list.
  test::ScriptedConsole io;
  io.failOutputAfter(2, {IoFault::Kind::OutputClosed, EPIPE});
  Console console(io);
  NumberedPrimeLines lines(console);
  double ordinal = 0;
  while (lines.takeSmallPrime(ordinal + 1, 101)) {
    ordinal += 1;
    ASSERT_LT(ordinal, 2 * PRIME_LINE_BLOCK_BYTES / 20) << "the list goes on past its block";
  }
  EXPECT_GT(ordinal, 2);
  EXPECT_EQ(io.screen(), " 1 )   101  \x8a PRIMO\n 2 )   101  \x8a PRIMO\n");
  // A console ended by the dialogue: the first line is still written, and ends the list.
  test::ScriptedConsole endedIo;
  Console ended(endedIo, ListForm::Bare);
  ended.endProgram();
  BarePrimeLines bare(ended);
  EXPECT_FALSE(bare.takeSmallPrime(1, 101));
  EXPECT_EQ(endedIo.screen(), "101\n");
}

}  // namespace
}  // namespace primi
