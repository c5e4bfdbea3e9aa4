// Whole sessions through the scripted console, each screen compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

// Code page 850 for the letter e with a grave accent.
const std::string E_GRAVE = "\x8a";

// Each text gets its own line end, so an empty string in the list stands for an empty line on the
// screen.
std::string lines(std::initializer_list<std::string> texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\n";
  return out;
}

// Text written from `column` on, with a line end before every 81st character of a line.
std::string wrapped(int column, const std::string& text) {
  std::string out;
  // The break goes in only when a further character needs room, so text ending exactly at column
  // 80 gets none. The starting prompt takes 33 columns: a 250-digit answer then shows as 47, 80,
  // 80 and 43 digits.
  for (const char c : text) {
    if (column == 80) {
      out += '\n';
      column = 0;
    }
    out += c;
    ++column;
  }
  return out;
}

// The form feed is how a cleared screen appears in the scripted console's record. The title
// belongs once at the head of a session; neither a refusal nor another list brings it back.
const std::string TITLE =
    "\f" +
    lines({"calcolo di numeri PRIMI di qualsiasi grandezza",
           "(aventi sino a un massimo di 250 cifre)",
           "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1", ""});
const std::string START_PROMPT = "introduci il numero iniziale N : ";
const std::string COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? ";
// This refusal waits for no key and clears nothing: the starting prompt comes again right after
// its last empty line.
const std::string BELOW_TWO =
    lines({"", "hai digitato in modo non corretto:",
           "il numero inziale N deve essere un INTERO maggiore di 1", ""});
// Up to the key wait; the clearing follows the key.
const std::string NOT_WHOLE =
    lines({"", "hai digitato in modo non corretto: devi introdurre un numero intero",
           "premi un tasto qualsiasi e quindi ridigita il numero "});
const std::string TOO_MANY = lines({"le cifre di N devono essere < 250"});
const std::string COUNT_BELOW_ONE = lines({"devi introdurre un valore maggiore di zero"});
// The empty line is part of the refusal. An overflowing count puts "Overflow" between that empty
// line and the "Redo" line, so its case spells the text out instead of using this constant.
const std::string REDO = lines({"", "Redo from start"});

// The echoed answer goes on from the column where the prompt ends, so the wrap must start there
// and not at 0.
std::string startAnswer(const std::string& answer) {
  return START_PROMPT + wrapped(static_cast<int>(START_PROMPT.size()), answer) + "\n";
}
std::string digitCount(const std::string& count) {
  return "cifre di N: " + count + " \n\n";
}
// No wrap is needed here: the prompt takes 34 columns and the longest count in these tests has 21
// digits.
std::string countAnswer(const std::string& answer) {
  return COUNT_PROMPT + answer + "\n";
}
// The frame tells which search wrote the line: this one has no "p =", and two blanks before the
// mark. The prime alone does not tell, as 1000000000039 is expected in both frames, depending on
// the starting text.
std::string smallPrime(const std::string& ordinal, const std::string& prime) {
  return " " + ordinal + " )   " + prime + "  " + E_GRAVE + " PRIMO\n";
}
std::string largePrime(const std::string& ordinal, const std::string& prime) {
  return " " + ordinal + " )  p = " + prime + " " + E_GRAVE + " PRIMO\n";
}
// The empty line after the list and the time line.
std::string timeLine(const std::string& seconds) {
  return "\ntempo di calcolo: " + seconds + " secondi\n";
}
// The answer is echoed after the question mark. An empty answer and the end of the input leave the
// same text here.
std::string closing(const std::string& answer) {
  return "\n\n" +
         lines({"se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio",
                "se vuoi uscire devi premere solo il tasto Invio"}) +
         " ? " + answer + "\n";
}
// A whole list from a start answer and a count answer, timed at 0 seconds.
std::string list(const std::string& start, const std::string& digits, const std::string& count,
                 const std::string& primeLines) {
  // Title and closing question are left out, so that a session with several lists can be put
  // together as list, closing, list, closing.
  return startAnswer(start) + digitCount(digits) + countAnswer(count) + "\n" + primeLines +
         timeLine("0");
}

// Plays one session to its end with a single worker and gives back the whole screen. The script
// stays with the caller, who can still ask it for unread answers or clock readings afterwards.
// Both states live as long as the session, so a second list runs on what the first one left in
// them.
std::string runSession(test::ScriptedConsole& io) {
  Console console(io);
  auto dialogue = std::make_unique<DialogueState>();
  auto search = std::make_unique<LargeSearchState>();
  WorkerPool alone(1);
  runDialogue(console, *dialogue, *search, alone);
  EXPECT_TRUE(console.ended());
  EXPECT_EQ(io.mismatches(), 0);
  return io.screen();
}

TEST(DialogueTranscript, ScreenPictureOfAShortList) {
  test::ScriptedConsole io;
  io.line("100").line("3").line("");
  const std::string expected = TITLE + startAnswer("100") + digitCount("3") + countAnswer("3") +
                               "\n" + smallPrime("1", "101") + smallPrime("2", "103") +
                               smallPrime("3", "107") + timeLine("0") + closing("");
  EXPECT_EQ(runSession(io), expected);
  // Nothing pending means that the session took each queued answer; the screen comparison alone
  // would not show one left over.
  EXPECT_EQ(io.pending(), 0u);
}

TEST(DialogueTranscript, RefusedStartingAnswers) {
  struct StartCase {
    std::string answer;
    bool needsKey;        // refusals that wait for a key and clear the screen
    std::string refusal;  // what follows the answer's line (and the digit count line)
  };
  // The form feed stands apart from the message because it comes only after the key: input that
  // ends at the key wait shows the message without it.
  const std::string notWhole = NOT_WHOLE + "\f";
  // One character past the longest accepted answer; 250 digits get as far as the count prompt in
  // the test of the end of input.
  const std::string tooLong(251, '1');
  // The value test comes before the digit test, which decides the message: 1.5 is below 2 and gets
  // the first refusal, while 3.5 passes the value test and fails as not whole. An answer with a
  // comma gets "Redo from start" instead of either.
  const StartCase cases[] = {
      {"", false, BELOW_TWO},
      {"1", false, BELOW_TWO},
      {"0", false, BELOW_TWO},
      {"-7", false, BELOW_TWO},
      {"abc", false, BELOW_TWO},  // fails the value test before the digit test
      {"1.5", false, BELOW_TWO},
      {"1e-400", false, BELOW_TWO},
      {"12a", true, notWhole},
      {"3.5", true, notWhole},
      {"+7", true, notWhole},
      {"1 5", true, notWhole},
      {"\"2 \"", true, notWhole},  // the quotes keep the blank
      {"1e400", true, notWhole},   // beyond the range of a double
      {"-1e400", true, notWhole},
      {"1,5", false, REDO},
      {tooLong, false, digitCount("251") + TOO_MANY},
      // Leading zeros count against the limit too.
      {std::string(245, '0') + "1000003", false, digitCount("252") + TOO_MANY},
  };
  for (const StartCase& c : cases) {
    test::ScriptedConsole io;
    io.line(c.answer);
    // The key must be queued just where the refusal waits for one, since the next thing the other
    // refusals read is a line.
    if (c.needsKey) io.key();
    // After each refusal the same session goes on with a valid list, which shows that the refused
    // answer left nothing behind.
    io.line("3").line("1").line("");
    const std::string expected = TITLE + startAnswer(c.answer) + c.refusal +
                                 list("3", "1", "1", smallPrime("1", "3")) + closing("");
    EXPECT_EQ(runSession(io), expected) << "answer=" << c.answer;
    EXPECT_EQ(io.pending(), 0u) << "answer=" << c.answer;
  }
}

TEST(DialogueTranscript, RefusedCountAnswers) {
  struct CountCase {
    std::string answer;
    std::string refusal;
  };
  // An empty count is refused like 0, with no default. The limit is 1 and not merely above zero:
  // 0.5 is refused, though a fraction above 1 is accepted elsewhere.
  const CountCase cases[] = {
      {"0", COUNT_BELOW_ONE},
      {"-3", COUNT_BELOW_ONE},
      {"0.5", COUNT_BELOW_ONE},
      {"", COUNT_BELOW_ONE},
      {"abc", REDO},
      {"3,4", REDO},
      {"1e400", "\nOverflow\nRedo from start\n"},
  };
  for (const CountCase& c : cases) {
    test::ScriptedConsole io;
    // Only the count is asked again: the starting number 100 is queued once and still holds after
    // the refusal.
    io.line("100").line(c.answer).line("1").line("");
    const std::string expected = TITLE + startAnswer("100") + digitCount("3") +
                                 countAnswer(c.answer) + c.refusal + countAnswer("1") + "\n" +
                                 smallPrime("1", "101") + timeLine("0") + closing("");
    EXPECT_EQ(runSession(io), expected) << "answer=" << c.answer;
  }
}

TEST(DialogueTranscript, TwoAndFiveAndLeadingZeros) {
  struct ListCase {
    std::string start;
    std::string count;
    std::string digits;
    std::string primeLines;
  };
  // The line for 2 ends with a blank after PRIMO, which the other prime lines do not have, so
  // smallPrime cannot build it.
  const std::string two = " 1 )   2  " + E_GRAVE + " PRIMO \n";
  // The digits column is the length of the typed text, zeros included: "0002" gives 4. The rows
  // around 12 and 13 characters hold both sides of the change of search, so 999999999999 and
  // 1000000000000 reach the same prime in different frames.
  const ListCase cases[] = {
      {"2", "1", "1", two},
      {"2", "3", "1", two + smallPrime("2", "3") + smallPrime("3", "5")},
      {"5", "2", "1", smallPrime("1", "5") + smallPrime("2", "7")},
      // Leading zeros keep 2 and 5 in the list; the digit count is that of the typed text.
      {"02", "1", "2", two},
      {"0002", "3", "4", two + smallPrime("2", "3") + smallPrime("3", "5")},
      {"05", "2", "2", smallPrime("1", "5") + smallPrime("2", "7")},
      {"000000000002", "2", "12", two + smallPrime("2", "3")},
      {"0000000000002", "2", "13", two + smallPrime("2", "3")},
      {"0000000000005", "1", "13", smallPrime("1", "5")},
      // Only a lone 2 or 5 after the zeros: 15 and 20 start from their own next odd number.
      {"15", "1", "2", smallPrime("1", "17")},
      {"020", "1", "3", smallPrime("1", "23")},
      {"4", "1", "1", smallPrime("1", "5")},
      {"0007", "1", "4", smallPrime("1", "7")},
      {"25", "1", "2", smallPrime("1", "29")},
      {"999999999999", "1", "12", smallPrime("1", "1000000000039")},
      // A count with a fraction lists its whole part.
      {"100", "2.5", "3", smallPrime("1", "101") + smallPrime("2", "103")},
      {"100", "1.9", "3", smallPrime("1", "101")},
      // 13 characters or more go to the large search; with leading zeros the value decides.
      {"1000000000000", "1", "13", largePrime("1", "1000000000039")},
      {"0000000000007", "2", "13", smallPrime("1", "7") + smallPrime("2", "11")},
      {"0999999999999", "1", "13", smallPrime("1", "1000000000039")},
      {"001000000000000", "1", "15", largePrime("1", "1000000000039")},
  };
  for (const ListCase& c : cases) {
    test::ScriptedConsole io;
    io.line(c.start).line(c.count).line("");
    const std::string expected =
        TITLE + list(c.start, c.digits, c.count, c.primeLines) + closing("");
    EXPECT_EQ(runSession(io), expected) << "start=" << c.start << " count=" << c.count;
  }
}

TEST(DialogueTranscript, AnotherListOnlyForSOrS) {
  struct RepeatCase {
    std::string answer;
    bool repeats;
  };
  // Blanks around the letter and quotes are dropped before the comparison, and case does not
  // matter, but the whole answer must be that one letter: "si" ends the session.
  const RepeatCase cases[] = {{"S", true},   {"s", true},   {" s ", true}, {"\"S\"", true},
                              {"si", false}, {"SI", false}, {"", false},   {"x", false}};
  for (const RepeatCase& c : cases) {
    test::ScriptedConsole io;
    io.line("100").line("1").line(c.answer);
    if (c.repeats) io.line("10").line("1").line("");
    // After S the N prompt follows directly below, nothing cleared and no title.
    std::string expected =
        TITLE + list("100", "3", "1", smallPrime("1", "101")) + closing(c.answer);
    if (c.repeats) expected += list("10", "2", "1", smallPrime("1", "11")) + closing("");
    EXPECT_EQ(runSession(io), expected) << "answer=" << c.answer;
    EXPECT_EQ(io.pending(), 0u) << "answer=" << c.answer;
  }
}

TEST(DialogueTranscript, TwoLargeListsInOneRun) {
  test::ScriptedConsole io;
  // The second list has the same start as the first and must number from 1 again, with nothing
  // carried over from the first search in the shared state.
  io.line("1000000000000").line("2").line("S").line("1000000000000").line("1").line("");
  const std::string expected =
      TITLE +
      list("1000000000000", "13", "2",
           largePrime("1", "1000000000039") + largePrime("2", "1000000000061")) +
      closing("S") + list("1000000000000", "13", "1", largePrime("1", "1000000000039")) +
      closing("");
  EXPECT_EQ(runSession(io), expected);
}

TEST(DialogueTranscript, SessionsWithWorkersShowTheSameScreens) {
  using Script = std::vector<std::string>;
  // The scripts mix small and large searches in one session, and the list from 999999999989 runs
  // on past 10^12. The second script closes with S, so that session ends at a starting prompt with
  // no answer left.
  const std::vector<Script> scripts = {
      {"100", "30", "S", "2", "5", "S", "999999999989", "4", ""},
      {"1000000000000", "12", "S", "1" + std::string(60, '0'), "3", "S", "02", "1", "S"},
      {"7", "200", "s", "00000000000000000000000000017", "2", "no"},
  };
  // One pool serves all the scripts, so its workers pass from one session to the next as well as
  // from list to list.
  WorkerPool workers(3);
  for (const Script& script : scripts) {
    test::ScriptedConsole alone;
    test::ScriptedConsole shared;
    for (const std::string& answer : script) {
      alone.line(answer);
      shared.line(answer);
    }
    // The single-worker run gives the expected screen, so the scripts need no written-out prime
    // lines.
    const std::string expected = runSession(alone);
    Console console(shared);
    auto dialogue = std::make_unique<DialogueState>();
    auto search = std::make_unique<LargeSearchState>();
    runDialogue(console, *dialogue, *search, workers);
    EXPECT_TRUE(console.ended());
    EXPECT_EQ(shared.screen(), expected) << script.front();
  }
}

TEST(DialogueTranscript, ElapsedTimeFromTwoClockReadings) {
  struct TimeCase {
    TimeOfDay start;
    TimeOfDay end;
    std::string shown;
  };
  // The long decimals are those of a time of day in single precision: near 43200 seconds its steps
  // are 1/256, so 3.30 becomes 3 + 77/256 = 3.30078125. At one o'clock .25 is exact. Across
  // midnight, 1.5 + 86400 - 86399 gives 2.5. A value below 1 has no zero before the point.
  const TimeCase cases[] = {
      {{12, 0, 0, 0}, {12, 0, 3, 30}, "3.30078125"},
      {{12, 0, 0, 0}, {12, 0, 0, 5}, ".05078125"},
      {{12, 0, 0, 0}, {12, 0, 0, 0}, "0"},
      {{1, 0, 0, 0}, {1, 0, 0, 25}, ".25"},
      // Across midnight the day is added back.
      {{23, 59, 59, 0}, {0, 0, 1, 50}, "2.5"},
  };
  for (const TimeCase& c : cases) {
    test::ScriptedConsole io;
    io.setClock(std::vector<TimeOfDay>{c.start, c.end});
    io.line("100").line("1").line("");
    const std::string expected = TITLE + startAnswer("100") + digitCount("3") + countAnswer("1") +
                                 "\n" + smallPrime("1", "101") + timeLine(c.shown) + closing("");
    EXPECT_EQ(runSession(io), expected) << "shown=" << c.shown;
    // A small list reads the clock just twice, at its start and at its end; a further reading
    // would fail here.
    EXPECT_EQ(io.clockReads(), 2);
  }
}

TEST(DialogueTranscript, LargeListIsTimedFromTheSecondReading) {
  // The reading taken before the large search replaces the first one; the search's own
  // readings and the final one then all give the same time.
  test::ScriptedConsole io;
  io.setClock(std::vector<TimeOfDay>{{12, 0, 0, 0}, {12, 0, 5, 0}});
  io.line("1000000000000").line("1").line("");
  // The expected time is 0; had the first reading been kept, the line would show 5 seconds.
  const std::string expected =
      TITLE + list("1000000000000", "13", "1", largePrime("1", "1000000000039")) + closing("");
  EXPECT_EQ(runSession(io), expected);
}

TEST(DialogueTranscript, EndOfInputAtEveryWait) {
  struct EndCase {
    std::vector<std::string> answers;  // "<key>" stands for a key press
    std::string tail;                  // the screen after the title
  };
  // An end at a line wait closes the prompt's line, hence the added line end; an end at the key
  // wait adds nothing, not even the clearing.
  const EndCase cases[] = {
      {{}, START_PROMPT + "\n"},
      {{"100"}, startAnswer("100") + digitCount("3") + COUNT_PROMPT + "\n"},
      {{"100", "x"},
       startAnswer("100") + digitCount("3") + countAnswer("x") + REDO + COUNT_PROMPT + "\n"},
      {{"12a"}, startAnswer("12a") + NOT_WHOLE},
      {{"12a", "<key>"}, startAnswer("12a") + NOT_WHOLE + "\f" + START_PROMPT + "\n"},
      {{"0"}, startAnswer("0") + BELOW_TWO + START_PROMPT + "\n"},
      {{std::string(250, '7')},
       startAnswer(std::string(250, '7')) + digitCount("250") + COUNT_PROMPT + "\n"},
      {{"100", "1"}, list("100", "3", "1", smallPrime("1", "101")) + closing("")},
  };
  for (const EndCase& c : cases) {
    test::ScriptedConsole io;
    for (const std::string& a : c.answers) {
      if (a == "<key>") {
        io.key();
      } else {
        io.line(a);
      }
    }
    io.endOfInput();
    EXPECT_EQ(runSession(io), TITLE + c.tail) << "answers=" << c.answers.size();
  }
}

TEST(DialogueTranscript, AGoneOutputEndsTheListAndTheDialogue) {
  // The reader leaves after the second prime line of an endless list, from either search; the
  // answers queued after it are never read.
  struct GoneCase {
    std::string start;
    std::string digits;
    std::string lines;
  } cases[] = {
      {"100", "3", smallPrime("1", "101") + smallPrime("2", "103")},
      {"1000000000000", "13", largePrime("1", "1000000000039") + largePrime("2", "1000000000061")},
  };
  // A count of 10^20 cannot be reached, so only the failed output can end the list.
  const std::string count = "1" + std::string(20, '0');
  for (const GoneCase& c : cases) {
    const std::string before =
        TITLE + startAnswer(c.start) + digitCount(c.digits) + countAnswer(count) + "\n";
    test::ScriptedConsole io;
    io.line(c.start).line(count).line("S").line("7");
    // The fault is placed by counting lines. Nine line ends come before the first prime, so the
    // output fails after eleven, the second prime line being the last one shown.
    const auto linesBefore = std::count(before.begin(), before.end(), '\n');
    io.failOutputAfter(static_cast<int>(linesBefore) + 2, {IoFault::Kind::OutputClosed, EPIPE});
    // Neither the time line nor the closing question may follow the last prime line.
    EXPECT_EQ(runSession(io), before + c.lines) << c.start;
    // The S and the 7 stay unread.
    EXPECT_EQ(io.pending(), 2u);
  }
}

}  // namespace
}  // namespace primi
