// primi: lists prime numbers of any size, in a dialogue or from the command line.
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "dialogue/batch_list.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "limits.hpp"
#include "terminal/exit_status.hpp"
#include "terminal/open_console.hpp"
#include "terminal/standard_streams.hpp"
#include "workers/worker_pool.hpp"

namespace {

// Runs the dialogue or the batch list on `io`, then ends the output and gives the exit status.
int runList(const primi::CommandLine& command, std::unique_ptr<primi::ConsoleIo> io) {
  // The states are large fixed tables: keep them off the stack.
  auto dialogue = std::make_unique<primi::DialogueState>();
  auto search = std::make_unique<primi::LargeSearchState>();
  {
    // The workers start with the first list and are gone before the terminal is restored; only
    // this thread ever writes to the console.
    primi::WorkerPool workers(command.threads != 0
                                  ? command.threads
                                  : std::min(primi::defaultThreadCount(), primi::MAX_THREADS));
    if (command.action == primi::CommandLine::Action::Batch) {
      primi::Console console(*io, primi::ListForm::Bare);
      primi::runBatchList(console, *dialogue, *search, workers, command.startText, command.count);
    } else {
      primi::Console console(*io);
      primi::runDialogue(console, *dialogue, *search, workers);
    }
  }
  io->finish();
  const primi::IoFault fault = io->fault();
  io.reset();  // restores the terminal before anything is said about the end
  return primi::exitStatusOf(fault);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const primi::CommandLine command = primi::parseCommandLine(args);
  switch (command.action) {
    case primi::CommandLine::Action::Help:
      return primi::exitStatusOf(
          primi::faultOfWrite(primi::writeStandardOutput(primi::helpText())));
    case primi::CommandLine::Action::Version:
      return primi::exitStatusOf(
          primi::faultOfWrite(primi::writeStandardOutput(primi::versionText())));
    case primi::CommandLine::Action::Refuse:
      primi::printErrorLine(command.error);
      primi::writeStandardError(primi::usageLine());
      return primi::EXIT_USAGE;
    case primi::CommandLine::Action::Batch:
      return runList(command, primi::openOutputConsole());
    case primi::CommandLine::Action::Dialogue:
      break;
  }
  return runList(command, primi::openConsole());
}
