// Microbenchmark of the small search: 100 primes from 10^11, printed to a console
// whose backend drops the output. The primes of one run are checked against GMP before timing.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <cstddef>
#include <string>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "null_console_io.hpp"
#include "smallsearch/small_search.hpp"
#include "workers/worker_pool.hpp"

namespace {

// The dialogue hands the search the start after its last-digit adjustment: 10^11 becomes 10^11 + 1.
constexpr double FIRST_CANDIDATE = 100000000001.0;
constexpr double PRIME_COUNT = 100;
constexpr std::size_t KEPT_OUTPUT = 16384;

// The digits at `at` after any blanks; `at` moves past them.
std::string digitsAt(const std::string& text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  const std::size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return text.substr(first, at - first);
}

// True when every line of `output` is a prime line " k )   p  ..." numbered 1..count, holding the
// first primes from start.
bool listsFirstPrimes(const std::string& output, double start, double count) {
  mpz_class expected = static_cast<unsigned long>(start) - 1;
  double ordinal = 0;
  std::size_t lineStart = 0;
  while (lineStart < output.size()) {
    std::size_t lineEnd = output.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = output.size();
    const std::string line = output.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::size_t at = 0;
    const std::string number = digitsAt(line, at);
    if (number.empty() || line.compare(at, 2, " )") != 0) return false;
    at += 2;
    const std::string prime = digitsAt(line, at);
    mpz_nextprime(expected.get_mpz_t(), expected.get_mpz_t());
    ordinal += 1;
    if (prime.empty() || std::stod(number) != ordinal || mpz_class(prime) != expected) {
      return false;
    }
  }
  return ordinal == count;
}

void smallSearchFrom1e11(benchmark::State& state) {
  primi::WorkerPool alone(1);
  {
    primi::bench::NullConsoleIo io(KEPT_OUTPUT);
    primi::Console console(io);
    primi::NumberedPrimeLines lines(console);
    double listedCount = 0;
    primi::smallSearch(lines, FIRST_CANDIDATE, listedCount, PRIME_COUNT, alone);
    lines.flush();
    if (listedCount != PRIME_COUNT || !listsFirstPrimes(io.head, FIRST_CANDIDATE, PRIME_COUNT)) {
      state.SkipWithError("the search did not list the first 100 primes from 10^11");
      return;
    }
  }

  primi::bench::NullConsoleIo io;
  for (auto _ : state) {
    primi::Console console(io);
    primi::NumberedPrimeLines lines(console);
    double listedCount = 0;
    primi::smallSearch(lines, FIRST_CANDIDATE, listedCount, PRIME_COUNT, alone);
    lines.flush();
    benchmark::DoNotOptimize(listedCount);
  }
}

}  // namespace

BENCHMARK(smallSearchFrom1e11)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
