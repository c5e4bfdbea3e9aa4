// primi: lists prime numbers of any size from a starting value the user types.
#include <memory>

#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "terminal/open_console.hpp"

int main() {
  // The states are large fixed tables: keep them off the stack.
  auto dialogue = std::make_unique<primi::DialogueState>();
  auto search = std::make_unique<primi::LargeSearchState>();
  std::unique_ptr<primi::ConsoleIo> io = primi::openConsole();
  primi::Console console(*io);
  primi::runDialogue(console, *dialogue, *search);
  return 0;  // leaving main destroys io, which restores the terminal
}
