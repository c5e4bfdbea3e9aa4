// primi: lists prime numbers of any size, in a dialogue or from the command line.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

#include "console/console.hpp"
#include "dialogue/batch_list.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "limits.hpp"
#include "terminal/exit_status.hpp"
#include "terminal/open_console.hpp"
#include "terminal/standard_streams.hpp"
#include "workers/default_thread_count.hpp"
#include "workers/worker_pool.hpp"

namespace {

// Runs the dialogue or the batch form on `io`, ends the output, restores the terminal and ends
// the process with the exit status (1 also for a batch answer of no).
[[noreturn]] void runList(const primi::CommandLine& command, std::unique_ptr<primi::ConsoleIo> io) {
  // The workers start when a list wants them and only compute: this thread alone ever writes to
  // the console. The pool allocates nothing until then.
  // The CPU limits are read once: for the default count and for the workers' spinning.
  const std::size_t cpuCount = primi::defaultThreadCount();
  primi::WorkerPool workers(
      command.threads != 0 ? command.threads : std::min(cpuCount, primi::MAX_THREADS), cpuCount);
  // The states are large fixed tables: keep them off the stack.
  std::unique_ptr<primi::DialogueState> dialogue;
  std::unique_ptr<primi::LargeSearchState> search;
  // Memory the system refuses (the tables, a list's ring) ends the run as a failed write does:
  // the output so far, the terminal restored, one line on standard error, status 1.
  bool outOfMemory = false;
  int answerStatus = 0;
  try {
    dialogue = std::make_unique<primi::DialogueState>();
    search = std::make_unique<primi::LargeSearchState>();
    if (command.action == primi::CommandLine::Action::Dialogue) {
      primi::Console console(*io);
      primi::runDialogue(console, *dialogue, *search, workers);
    } else {
      primi::Console console(*io, primi::ListForm::Bare);
      const bool yes =
          command.action == primi::CommandLine::Action::Batch
              ? primi::runBatchRequest(console, *dialogue, *search, workers, command.request)
              : primi::runInputLines(console, *io, *dialogue, *search, workers, command);
      if (!yes) answerStatus = primi::EXIT_ANSWER_NO;
    }
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  io->finish();
  const primi::IoFault fault = io->fault();
  io.reset();  // restores the terminal before anything is said about the end
  // Everything is said: the workers, idle between lists, and the tables end with the process
  // (joining the workers and unmapping the tables one by one cost a measurable part of a short
  // list: BENCHMARKS.md).
#if defined(__SANITIZE_ADDRESS__)
  // The leak check that such a build runs at exit, which _Exit leaves out; what is still in use
  // here is in reach and not reported.
  __lsan_do_leak_check();
#endif
  if (outOfMemory) {
    primi::printErrorLine(std::string("memory error: ") + std::strerror(ENOMEM));
    std::_Exit(primi::EXIT_IO_ERROR);
  }
  const int status = primi::exitStatusOf(fault);
  std::_Exit(status != 0 ? status : answerStatus);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // glibc maps an arena of its own for each thread at the thread's first allocation or release,
  // and many such mappings at once cost a measurable part of a short run (BENCHMARKS.md). The
  // workers allocate nothing while they compute, so one arena serves every thread.
  mallopt(M_ARENA_MAX, 1);
  // A worker needs some tens of KB of stack, not the default 8 MB of address space each.
  pthread_attr_t threadDefaults;
  if (pthread_attr_init(&threadDefaults) == 0) {
    pthread_attr_setstacksize(&threadDefaults, std::size_t{1} << 20);
    pthread_setattr_default_np(&threadDefaults);
    pthread_attr_destroy(&threadDefaults);
  }
#endif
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
    case primi::CommandLine::Action::InputLines:
      runList(command, primi::openOutputConsole(primi::BATCH_LINE_MAX));  // ends the process
    case primi::CommandLine::Action::Dialogue:
      break;
  }
  runList(command, primi::openConsole());  // ends the process
}
