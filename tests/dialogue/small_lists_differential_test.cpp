// The small lists of the batch form, from the starting text to the last line, against trial
// division by primes: every start from 2 to 10^4 and around 10^12, with one thread and several,
// so that the line for 2, the lone 5 and the last-digit adjustment meet the sieve everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "dialogue/batch_list.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "smallprimes/small_primes.hpp"
#include "support/reference_trial_division.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

// The count primes at or above start, one a line, as the batch form prints them.
std::string expectedLines(std::uint64_t start, std::size_t count) {
  std::string lines;
  if (start <= 2) {
    lines = "2\n";
    --count;
    start = 3;
  }
  for (const std::uint64_t p : test::referencePrimesFrom(smallPrimeTable(), start | 1, count)) {
    lines += std::to_string(p) + '\n';
  }
  return lines;
}

std::string batchLines(WorkerPool& pool, const std::string& start, double count) {
  test::ScriptedConsole io;
  Console console(io, ListForm::Bare);
  DialogueState dialogue;
  LargeSearchState search;
  runBatchList(console, dialogue, search, pool, start, count);
  return io.screen();
}

TEST(SmallListsDifferential, EveryStartUpToTenThousandAndAroundTenToTheTwelve) {
  for (const std::size_t threads : {1u, 3u}) {
    WorkerPool pool(threads);
    for (std::uint64_t start = 2; start <= 10000; ++start) {
      const std::size_t count = start % 97 == 0 ? 400 : 12;
      ASSERT_EQ(batchLines(pool, std::to_string(start), static_cast<double>(count)),
                expectedLines(start, count))
          << "start " << start << " threads " << threads;
    }
    // The largest starts of the small search, and lists that go on past 10^12.
    for (std::uint64_t start = 999999999900; start <= 999999999999; ++start) {
      ASSERT_EQ(batchLines(pool, std::to_string(start), 5), expectedLines(start, 5))
          << "start " << start << " threads " << threads;
    }
  }
}

}  // namespace
}  // namespace primi
