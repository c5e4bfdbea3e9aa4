// The batch form: one request from the arguments, or one from every line of the input.
#include "dialogue/batch_list.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "checks.hpp"
#include "dialogue/decimal_text.hpp"
#include "dialogue/list_search.hpp"
#include "dialogue/prime_lines.hpp"
#include "dialogue/range_lines.hpp"
#include "limits.hpp"
#include "terminal/standard_streams.hpp"
#include "texts/command_line_texts.hpp"

namespace primi {

namespace {

// The request of one line of the input, or its refusal.
CommandLine parseLine(const CommandLine& lines, const std::string& line) {
  if (line.size() < BATCH_LINE_MAX) return parseInputLine(lines, line);
  CommandLine refused;
  refused.action = CommandLine::Action::Refuse;
  refused.error = INPUT_LINE_TOO_LONG;
  return refused;
}

// The count a range asks for, so that its end cuts it: at least the primes from N to M, no
// more than one in two numbers and 2, and no more than a list reaches (2^53). A near bound
// keeps the small search from sieving far past a short range.
double rangeCount(const std::string& startText, const std::string& endText) {
  constexpr double MOST = 9007199254740992.0;  // 2^53
  const std::string width = subtractDecimal(endText, startText).value_or("0");
  if (width.size() > 15) return MOST;
  return std::floor(std::stod(width) / 2) + 2;
}

// A list's answers as the dialogue takes them: the digits counted as typed.
void setUpList(DialogueState& dialogue, const std::string& startText, double count) {
  dialogue.candidateText = startText;
  dialogue.digitCount = static_cast<double>(dialogue.candidateText.size());
  dialogue.requestedCount = count;
}

// The primes of one piece of a range onto `lines` (null: counted only); how many they are.
double listRangePiece(Console& console, DialogueState& dialogue, LargeSearchState& search,
                      WorkerPool& workers, PrimeLines* lines, const RangePiece& piece) {
  RangeLines range(console, lines, withoutLeadingZeros(piece.end));
  setUpList(dialogue, piece.start, rangeCount(piece.start, piece.end));
  listFromStart(console, range, dialogue, search, workers);
  return range.count();
}

// --fino: the primes from N to M, or how many they are.
void runRange(Console& console, DialogueState& dialogue, LargeSearchState& search,
              WorkerPool& workers, const BatchRequest& request) {
  BarePrimeLines bare(console);
  double count = 0;
  // A start past the end lists nothing, and need not look for a prime first.
  if (compareDecimal(request.startText, request.endText) <= 0) {
    for (const RangePiece& piece : rangePieces(request.startText, request.endText)) {
      if (console.ended()) break;
      count += listRangePiece(console, dialogue, search, workers,
                              request.countOnly ? nullptr : &bare, piece);
    }
    bare.flush();
  }
  if (!request.countOnly) return;
  char digits[20];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(count));
  console.printBareLine(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// --primo: N is prime when the first prime of its list is N itself.
bool runPrimeTest(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const BatchRequest& request) {
  FirstPrime first(console);
  setUpList(dialogue, request.startText, 1);
  listFromStart(console, first, dialogue, search, workers);
  const std::string value = withoutLeadingZeros(request.startText);
  const bool prime = first.digits() == value;
  console.printBareLine(value + std::string(prime ? IS_PRIME : IS_NOT_PRIME));
  return prime;
}

}  // namespace

void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count) {
  PRIMI_ASSERT(console.listForm() == ListForm::Bare && count >= 1);
  setUpList(dialogue, startText, count);
  BarePrimeLines lines(console);
  listFromStart(console, lines, dialogue, search, workers);
}

bool runBatchRequest(Console& console, DialogueState& dialogue, LargeSearchState& search,
                     WorkerPool& workers, const BatchRequest& request) {
  PRIMI_ASSERT(console.listForm() == ListForm::Bare);
  if (request.primeTest) return runPrimeTest(console, dialogue, search, workers, request);
  if (request.isRange()) {
    runRange(console, dialogue, search, workers, request);
  } else {
    runBatchList(console, dialogue, search, workers, request.startText, request.count);
  }
  return true;
}

bool runInputLines(Console& console, ConsoleIo& io, DialogueState& dialogue,
                   LargeSearchState& search, WorkerPool& workers, const CommandLine& lines) {
  bool allTaken = true;
  std::size_t lineNumber = 0;
  while (!console.ended()) {
    const std::optional<std::string> line = io.readLine(0);
    if (!line) break;
    ++lineNumber;
    const CommandLine request = parseLine(lines, *line);
    if (request.action == CommandLine::Action::Refuse) {
      // Whatever the earlier lines printed has gone out before this line was read.
      printErrorLine(std::string(INPUT_LINE_LABEL) + std::to_string(lineNumber) + ": " +
                     request.error);
      allTaken = false;
    } else if (request.action == CommandLine::Action::Batch) {
      // A line's answer is in its text: only a refused line changes the status.
      (void)runBatchRequest(console, dialogue, search, workers, request.request);
    }
  }
  return allTaken;
}

}  // namespace primi
