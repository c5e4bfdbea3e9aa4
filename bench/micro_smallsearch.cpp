// Microbenchmark of the trial-division search: 100 primes from 10^11, printed to a console
// whose backend drops the output. The primes of one run are checked against GMP before timing.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <cstddef>
#include <regex>
#include <string>

#include "dialogue/console.hpp"
#include "null_console_io.hpp"
#include "smallsearch/small_search.hpp"

namespace {

// The dialogue hands the search the start after its last-digit adjustment: 10^11 becomes 10^11 + 1.
constexpr double FIRST_CANDIDATE = 100000000001.0;
constexpr double PRIME_COUNT = 100;
constexpr std::size_t KEPT_OUTPUT = 16384;

// True when the prime lines in `output` are numbered 1.. and hold the first primes from start.
bool listsFirstPrimes(const std::string& output, double start, double count) {
  const std::regex line(R"(\s*(\d+) \)\s+(\d+) )");
  mpz_class expected = static_cast<unsigned long>(start) - 1;
  double ordinal = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
       it != std::sregex_iterator(); ++it) {
    mpz_nextprime(expected.get_mpz_t(), expected.get_mpz_t());
    ordinal += 1;
    if (std::stod((*it)[1].str()) != ordinal || mpz_class((*it)[2].str()) != expected) return false;
  }
  return ordinal == count;
}

void smallSearchFrom1e11(benchmark::State& state) {
  {
    primi::bench::NullConsoleIo io(KEPT_OUTPUT);
    primi::Console console(io);
    double listedCount = 0;
    primi::smallSearch(console, FIRST_CANDIDATE, listedCount, PRIME_COUNT);
    if (listedCount != PRIME_COUNT || !listsFirstPrimes(io.head, FIRST_CANDIDATE, PRIME_COUNT)) {
      state.SkipWithError("the search did not list the first 100 primes from 10^11");
      return;
    }
  }

  primi::bench::NullConsoleIo io;
  for (auto _ : state) {
    primi::Console console(io);
    double listedCount = 0;
    primi::smallSearch(console, FIRST_CANDIDATE, listedCount, PRIME_COUNT);
    benchmark::DoNotOptimize(listedCount);
  }
}

}  // namespace

BENCHMARK(smallSearchFrom1e11)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
