// The large search, alone and with workers, against the cycle without the small-factor sieve,
// with a clock that moves at every reading: the same screen, the generator left where the
// candidate-by-candidate search leaves it and the same witnesses drawn for the last prime; alone,
// also every clock reading up to the last prime and past it only those of its batch.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "largesearch/large_search.hpp"
#include "support/last_batch.hpp"
#include "support/reference_large_search.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

// One hundredth later at every reading, so that each set-up pass draws witnesses of its own.
std::vector<TimeOfDay> movingClock() {
  std::vector<TimeOfDay> readings;
  for (int h = 0; h < 20000; ++h) readings.push_back(TimeOfDay{9, 59, h / 100 % 60, h % 100});
  return readings;
}

// What a listing leaves: the screen, the clock readings, where the generator stands and the
// witnesses drawn for the last prime.
struct Listing {
  std::string screen;
  int clockReads = 0;
  double primeCount = 0;
  RandomGenerator generator;
  WitnessSlots witnesses;
};

// Runs search(console) on a fresh console with the moving clock; `state` then gives the rest.
template <typename Search, typename State>
Listing list(Search search, State state) {
  test::ScriptedConsole io;
  io.setClock(movingClock());
  Console console(io);
  search(console);
  Listing result = state();
  result.screen = io.screen();
  result.clockReads = io.clockReads();
  return result;
}

void expectSameListing(const std::string& start, double count) {
  auto referenceState = std::make_unique<test::ReferenceSearchState>();
  std::string lastPrime;
  const Listing reference = list(
      [&](Console& console) {
        lastPrime = start;
        test::referenceLargeSearch(console, *referenceState, lastPrime, count);
      },
      [&] {
        return Listing{"", 0, referenceState->primeCount, referenceState->generator,
                       referenceState->test.witnesses};
      });
  // On the main thread alone, and with three workers judging.
  Listing listings[2];
  for (const std::size_t threads : {1u, 3u}) {
    WorkerPool pool(threads);
    auto state = std::make_unique<LargeSearchState>();
    listings[threads == 1 ? 0 : 1] = list(
        [&](Console& console) {
          NumberedPrimeLines lines(console);
          largeSearch(
              lines, [&console] { return console.clockSeconds(); }, *state, start, count, pool);
        },
        [&] {
          const PreparedCandidate* last = test::lastPrimeInRing(*state);
          EXPECT_NE(last, nullptr) << "start " << start;
          return Listing{"", 0, state->primeCount, state->generator,
                         last != nullptr ? last->witnesses : WitnessSlots{}};
        });
  }
  for (const Listing& fast : listings) {
    SCOPED_TRACE(&fast == &listings[0] ? "alone" : "with workers");
    ASSERT_EQ(fast.screen, reference.screen) << "start " << start;
    EXPECT_EQ(fast.primeCount, count) << "start " << start;
    // The i-th clock reading seeds the i-th candidate's witnesses in all three, so the
    // generator must end in the same state.
    EXPECT_EQ(fast.generator.randomState, reference.generator.randomState) << "start " << start;
    EXPECT_EQ(fast.witnesses, reference.witnesses) << "start " << start;
  }
  // Alone, the search reads the clock once per candidate up to the last prime, and past it only
  // for the rest of that prime's batch; the pool prepares further items past it. Their readings
  // and draws are dropped.
  EXPECT_GE(listings[0].clockReads, reference.clockReads) << "start " << start;
  EXPECT_LE(listings[0].clockReads,
            reference.clockReads + test::readingsPastTheLastPrimeAtMost(mpz_class(lastPrime)))
      << "start " << start;
}

std::string text(const mpz_class& v) {
  return v.get_str();
}

std::string power(unsigned long base, unsigned long exponent) {
  mpz_class v;
  mpz_ui_pow_ui(v.get_mpz_t(), base, exponent);
  return v.get_str();
}

TEST(LargeSearchDifferential, FromTheFirstStartsAboveTenToTheTwelve) {
  // The smallest starts the large search takes, one ending in 5 (a typed value ending in 4),
  // and carries that add a digit: 15 to 16 digits (5- to 6-digit limbs), 21 to 22 (out of the
  // top limb), 24 to 25 (past the digit count where the sieve's bound changes).
  expectSameListing("1000000000001", 40);
  expectSameListing("1000000000005", 10);
  expectSameListing("999999999999937", 3);
  expectSameListing(std::string(21, '9'), 3);
  expectSameListing(std::string(24, '9'), 3);
}

TEST(LargeSearchDifferential, AroundSquaresAndPowersOfTheTablesPrimes) {
  // Squares of primes near the table's top are 13-digit candidates, above the sieve's bound
  // there; powers of the table's largest prime and of the first prime past the table fall on
  // either side of the bound taken at 31 and 61 digits.
  const std::vector<std::string> starts = {
      text(mpz_class(1000003) * 1000003 - 40),  text(mpz_class(1048571) * 1048571 - 40),
      text(mpz_class(1048573) * 1048573 - 40),  text(mpz_class(power(1048573, 5)) - 60),
      text(mpz_class(power(1048583, 5)) - 60),  text(mpz_class(power(1048573, 10)) - 60),
      text(mpz_class(power(1048583, 10)) - 60),
  };
  for (const std::string& start : starts) {
    expectSameListing(start, 2);
    if (HasFatalFailure()) return;
  }
}

TEST(LargeSearchDifferential, StartsThatAreSmallMultiplesOfTablePrimes) {
  // The first odd multiple of a table prime at a digit count: of 3, 5 (a first candidate ending
  // in 5) and 7; of the largest prime below the bound for 13 digits (32749) and the first above
  // it (32771); of the largest below the bound for 25 to 49 digits (262139); of the table's
  // largest, above the bound at 40 digits and below it at 62.
  struct Multiple {
    unsigned long prime;
    unsigned long digits;
  };
  const Multiple multiples[] = {{3, 13},      {5, 13},       {7, 16},
                                {32749, 13},  {32771, 13},   {262139, 25},
                                {262139, 30}, {1048573, 40}, {1048573, 62}};
  for (const Multiple& m : multiples) {
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, m.digits - 1);
    mpz_class start = (low + m.prime - 1) / m.prime * m.prime;
    if (mpz_even_p(start.get_mpz_t()) != 0) start += m.prime;
    ASSERT_EQ(start.get_str().size(), m.digits);
    expectSameListing(start.get_str(), 3);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace primi
