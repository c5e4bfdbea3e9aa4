// The batch form: one request from the arguments, or one from every line of the input.
#include "dialogue/batch_list.hpp"

#include <cstddef>
#include <optional>

#include "checks.hpp"
#include "dialogue/list_search.hpp"
#include "dialogue/prime_lines.hpp"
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

}  // namespace

void runBatchList(Console& console, DialogueState& dialogue, LargeSearchState& search,
                  WorkerPool& workers, const std::string& startText, double count) {
  PRIMI_ASSERT(console.listForm() == ListForm::Bare && count >= 1);
  // As the dialogue takes its answer: the digits counted as typed.
  dialogue.candidateText = startText;
  dialogue.digitCount = static_cast<double>(dialogue.candidateText.size());
  dialogue.requestedCount = count;
  BarePrimeLines lines(console);
  listFromStart(console, lines, dialogue, search, workers);
}

void runBatchRequest(Console& console, DialogueState& dialogue, LargeSearchState& search,
                     WorkerPool& workers, const BatchRequest& request) {
  runBatchList(console, dialogue, search, workers, request.startText, request.count);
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
      runBatchRequest(console, dialogue, search, workers, request.request);
    }
  }
  return allTaken;
}

}  // namespace primi
