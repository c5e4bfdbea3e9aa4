// primi: lists prime numbers of any size from a starting value the user types.
#include <memory>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "terminal/exit_status.hpp"
#include "terminal/open_console.hpp"

int main() {
  // The states are large fixed tables: keep them off the stack.
  auto dialogue = std::make_unique<primi::DialogueState>();
  auto search = std::make_unique<primi::LargeSearchState>();
  std::unique_ptr<primi::ConsoleIo> io = primi::openConsole();
  primi::Console console(*io);
  primi::runDialogue(console, *dialogue, *search);
  io->finish();
  const primi::IoFault fault = io->fault();
  io.reset();  // restores the terminal before anything is said about the end
  return primi::exitStatusOf(fault);
}
