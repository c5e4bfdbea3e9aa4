// The candidate cycle through the scripted console: prime lines, stepping, the end of the list,
// and agreement with GMP's next primes.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/clock_seconds.hpp"
#include "console/console.hpp"
#include "dialogue/prime_lines.hpp"
#include "largesearch/large_search.hpp"
#include "largesearch/set_up_candidate.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "support/last_batch.hpp"
#include "support/limb_oracle.hpp"
#include "support/reference_large_search.hpp"
#include "support/scripted_console.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define PRIMI_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define PRIMI_UNDER_SANITIZER 1
#endif
#endif

namespace primi {
namespace {

// One large list on a fresh console, from a text whose last digit is already odd.
struct SearchRun {
  test::ScriptedConsole io;
  Console console{io};
  NumberedPrimeLines lines{console};
  std::unique_ptr<LargeSearchState> state = std::make_unique<LargeSearchState>();
  WorkerPool alone{1};
  std::string text;

  explicit SearchRun(std::string start) : text(std::move(start)) {
    io.setClock(TimeOfDay{12, 0, 3, 30});
  }
  void list(double count) {
    largeSearch(
        lines, [this] { return console.clockSeconds(); }, *state, text, count, alone);
  }
};

std::string primeLine(int ordinal, const std::string& prime) {
  return " " + std::to_string(ordinal) + " )  p = " + prime + " \x8A PRIMO\n";
}

// The primes of the screen in order, with the wraps taken out; checks each line's frame and
// ordinal on the way.
std::vector<std::string> listedPrimes(const std::string& screen) {
  std::string joined;
  for (char c : screen) {
    if (c != '\n') joined += c;
  }
  const std::string tail = " \x8A PRIMO";
  std::vector<std::string> primes;
  std::size_t at = 0;
  while (at < joined.size()) {
    const std::string head = " " + std::to_string(primes.size() + 1) + " )  p = ";
    EXPECT_EQ(joined.compare(at, head.size(), head), 0) << "at " << at << " in " << joined;
    const std::size_t digits = at + head.size();
    const std::size_t end = joined.find(tail, digits);
    if (end == std::string::npos || end == digits) {
      ADD_FAILURE() << "no prime line at " << at << " in " << joined;
      break;
    }
    const std::string prime = joined.substr(digits, end - digits);
    EXPECT_EQ(prime.find_first_not_of("0123456789"), std::string::npos) << prime;
    primes.push_back(prime);
    at = end + tail.size();
  }
  return primes;
}

using test::candidatesBetween;

// The clock readings of a list whose candidates up to its last prime `last` are `upToLast`: one
// per candidate up to it, and past it only those of the rest of its batch.
void expectReadings(int reads, long upToLast, const mpz_class& last) {
  EXPECT_GE(reads, upToLast) << "last prime " << last;
  EXPECT_LE(reads, upToLast + test::readingsPastTheLastPrimeAtMost(last)) << "last prime " << last;
}

TEST(LargeSearch, ListsTheFirstPrimesAboveTenToTheTwelve) {
  SearchRun run("1000000000001");
  run.list(4);
  EXPECT_EQ(run.io.screen(), primeLine(1, "1000000000039") + primeLine(2, "1000000000061") +
                                 primeLine(3, "1000000000063") + primeLine(4, "1000000000091"));
  EXPECT_EQ(run.state->primeCount, 4);
  // Every number from the start prime to 10 is set up once up to the last prime, with one clock
  // reading per set-up pass.
  expectReadings(run.io.clockReads(),
                 candidatesBetween(mpz_class("1000000000001"), mpz_class("1000000000091")),
                 mpz_class("1000000000091"));
}

TEST(LargeSearch, StepsOverMultiplesOfTwoAndFive) {
  struct Case {
    const char* text;
    const char* next;
  };
  const Case cases[] = {
      {"1000000000001", "1000000000003"},
      {"1000000000003", "1000000000007"},  // ...5 is skipped
      {"1000000000005", "1000000000007"},  // a start ending in 5 goes on to 7
      {"1000000000007", "1000000000009"},
      {"1000000000009", "1000000000011"},
      {"1000009999993", "1000009999997"},               // 9999995 in limb 0 is skipped
      {"1000009999999", "1000010000001"},               // limb 0 reaches limbBase + 1: the carry
      {"9999999999999999999", "10000000000000000001"},  // carry stops inside the top limb
      {"999999999999999999999", "1000000000000000000001"},  // carry out of the top limb
  };
  auto s = std::make_unique<test::ReferenceSearchState>();
  CandidateLimbs& limbs = s->limbs;
  for (const Case& c : cases) {
    std::string text = c.text;
    setUpCandidate(limbs, s->test, s->generator, text, 43200.5f);
    const int raise = stepCandidate(limbs.candidate, limbs.limbBase);
    rebuildCandidateText(text, limbs.candidate, limbs.limbWidth, limbs.limbBase);
    EXPECT_EQ(text, c.next) << "from " << c.text;
    EXPECT_EQ(mpz_class(c.next) - mpz_class(c.text), raise) << "from " << c.text;
    EXPECT_EQ(test::candidateMpz(limbs), mpz_class(c.next)) << "from " << c.text;
  }
}

TEST(LargeSearch, ACarryIntoANewDigitRegroupsTheLimbsAsTheTextWouldSplit) {
  // The limbs of a number in every width, regrouped into the width of its digit count, against
  // the limbs split from its text: numbers of every digit count the search meets, with digits
  // of every kind (zeros inside limbs, nines), and the carry of n nines into 10^n + 1.
  const auto expectRegrouped = [](const std::string& text, int width, CandidateLimbs& limbs) {
    auto fromText = std::make_unique<CandidateLimbs>();
    setUpCandidateLimbs(*fromText, text);
    regroupCandidateLimbs(limbs);
    ASSERT_EQ(limbs.limbWidth, fromText->limbWidth) << text << " from width " << width;
    ASSERT_EQ(limbs.digitCount, fromText->digitCount) << text << " from width " << width;
    ASSERT_EQ(limbs.limbBase, fromText->limbBase) << text << " from width " << width;
    ASSERT_EQ(limbs.candidate, fromText->candidate) << text << " from width " << width;
  };
  std::uint32_t seed = 12345;
  for (int n = 13; n <= 251; ++n) {
    std::string text;
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245 + 12345;
      const int draw = static_cast<int>(seed >> 16) % 13;  // zeros and nines twice as often
      text += static_cast<char>('0' + (draw >= 10 ? (draw == 12 ? 0 : 9) : draw));
    }
    text.front() = text.front() == '0' ? '7' : text.front();
    for (const int width : {5, 6, 7}) {
      auto limbs = std::make_unique<CandidateLimbs>();
      limbs->limbWidth = width;
      limbs->limbBase = std::pow(10.0, width);
      splitCandidateText(limbs->candidate, text, width);
      expectRegrouped(text, width, *limbs);
    }
    if (n == 251) continue;
    auto nines = std::make_unique<CandidateLimbs>();
    setUpCandidateLimbs(*nines, std::string(static_cast<std::size_t>(n), '9'));
    stepCandidate(nines->candidate, nines->limbBase);
    carryCandidateLimbs(nines->candidate, nines->limbBase);
    expectRegrouped("1" + std::string(static_cast<std::size_t>(n - 1), '0') + "1", nines->limbWidth,
                    *nines);
  }
}

TEST(LargeSearch, ListsAcrossAGrowingDigitCount) {
  // 999999999999937 (15 digits, 5-digit limbs) to 1000000000000037 (16 digits, 6-digit limbs).
  SearchRun run("999999999999937");
  run.list(3);
  EXPECT_EQ(run.io.screen(), primeLine(1, "999999999999947") + primeLine(2, "999999999999989") +
                                 primeLine(3, "1000000000000037"));
  expectReadings(run.io.clockReads(),
                 candidatesBetween(mpz_class("999999999999937"), mpz_class("1000000000000037")),
                 mpz_class("1000000000000037"));
}

TEST(LargeSearch, PrimeStartAndASingleLine) {
  // A prime start is the first line; with one prime wanted, only the rest of its batch is set
  // up after it.
  SearchRun run("1000000000039");
  run.list(1);
  EXPECT_EQ(run.io.screen(), primeLine(1, "1000000000039"));
  expectReadings(run.io.clockReads(), 1, mpz_class("1000000000039"));
  EXPECT_EQ(run.state->primeCount, 1);
}

TEST(LargeSearch, StopsAfterAPrimeLineOnceTheConsoleHasEnded) {
  SearchRun run("1000000000001");
  run.console.endProgram();
  run.list(5);
  EXPECT_EQ(run.io.screen(), primeLine(1, "1000000000039"));
  EXPECT_EQ(run.state->primeCount, 1);
}

TEST(LargeSearch, StopsAfterTheLineWhereTheOutputWentAway) {
  SearchRun run("1000000000001");
  run.io.failOutputAfter(2, {IoFault::Kind::WriteFailed, EIO});
  run.list(1e15);
  EXPECT_EQ(run.io.screen(), primeLine(1, "1000000000039") + primeLine(2, "1000000000061"));
  EXPECT_EQ(run.state->primeCount, 2);
}

TEST(LargeSearch, TenthLineKeepsTheNumberFormat) {
  SearchRun run("1000000000001");
  run.list(10);
  const std::vector<std::string> primes = listedPrimes(run.io.screen());
  ASSERT_EQ(primes.size(), 10u);
  mpz_class p("1000000000000");
  for (const std::string& listed : primes) {
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    EXPECT_EQ(listed, p.get_str());
  }
  EXPECT_NE(run.io.screen().find("\n 10 )  p = " + p.get_str() + " \x8A PRIMO\n"),
            std::string::npos)
      << run.io.screen();
}

TEST(LargeSearch, LongCandidatesWrapByTheFitRule) {
  // With " 1 )  p = " on the line (10 columns), a text of 71..80 digits starts a new line and
  // fits it; " è PRIMO" then needs a line of its own when fewer than 8 columns remain. A longer
  // text goes on over the following lines.
  for (int digits : {70, 71, 72, 73, 100, 160}) {
    mpz_class start;
    mpz_ui_pow_ui(start.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
    const std::string prime = p.get_str();
    SearchRun run(prime);
    run.list(1);
    std::string expected = " 1 )  p = ";
    int fill = 10;
    if (digits > 70) {
      expected += "\n";
      fill = 0;
    }
    for (char c : prime) {
      if (fill == 80) {
        expected += "\n";
        fill = 0;
      }
      expected += c;
      ++fill;
    }
    if (fill > 72) expected += "\n";
    expected += " \x8A PRIMO\n";
    EXPECT_EQ(run.io.screen(), expected) << "digits " << digits;
  }
}

TEST(LargeSearch, SievedCandidatesStillDrawTheirWitnesses) {
  // Candidates with a small factor get no witness trial, but their set-up pass runs as before:
  // one clock reading each and the same draws, so the generator ends where a search that set
  // up every candidate in turn leaves it, and the last prime has the same witnesses.
  const TimeOfDay reading{12, 0, 3, 30};
  for (const char* start : {"1000000000005", "999999999999999999999", "1000000000001"}) {
    SearchRun run(start);
    run.list(6);
    const std::vector<std::string> primes = listedPrimes(run.io.screen());
    ASSERT_EQ(primes.size(), 6u);
    auto reference = std::make_unique<test::ReferenceSearchState>();
    std::string text = start;
    int setUps = 0;
    while (true) {
      setUpCandidate(reference->limbs, reference->test, reference->generator, text,
                     secondsOfDay(reading));
      ++setUps;
      if (text == primes.back()) break;
      stepCandidate(reference->limbs.candidate, reference->limbs.limbBase);
      rebuildCandidateText(text, reference->limbs.candidate, reference->limbs.limbWidth,
                           reference->limbs.limbBase);
    }
    expectReadings(run.io.clockReads(), setUps, mpz_class(primes.back()));
    EXPECT_EQ(run.state->generator.randomState, reference->generator.randomState) << start;
    const PreparedCandidate* last = test::lastPrimeInRing(*run.state);
    ASSERT_NE(last, nullptr) << start;
    EXPECT_EQ(last->witnesses, reference->test.witnesses) << start;
  }
}

TEST(LargeSearch, ListsAcrossSieveBlocksAndFromSmallMultiples) {
  // 700 primes from 10^12 set up some 7700 candidates, more than two blocks of the sieve; then
  // starts that are multiples of the table's primes, one of them ending in 5.
  const std::vector<std::pair<std::string, int>> lists = {
      {"1000000000001", 700},
      {"1000000000005", 40},
      {mpz_class(mpz_class("1000000000001") * 3).get_str(), 40},
      {mpz_class(mpz_class("953674316406251") * 1048573).get_str(), 20},
      {mpz_class(mpz_class("10000000000000000000000000000001") * 1048571).get_str(), 5},
      {mpz_class(mpz_class(1048573) * 1048573 * 1048573).get_str(), 20},
  };
  for (const auto& [start, count] : lists) {
    SearchRun run(start);
    run.list(count);
    const std::vector<std::string> primes = listedPrimes(run.io.screen());
    ASSERT_EQ(primes.size(), static_cast<std::size_t>(count)) << start;
    mpz_class p = mpz_class(start) - 1;
    for (const std::string& listed : primes) {
      mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
      ASSERT_EQ(listed, p.get_str()) << "start " << start;
    }
    // A start ending in 5 is set up too.
    expectReadings(run.io.clockReads(),
                   candidatesBetween(mpz_class(start), p) + (start.back() == '5' ? 1 : 0), p);
  }
}

TEST(LargeSearch, PrimesAgreeWithGmpNextPrime) {
  // Starts of random digit counts; the short ones carry most of the primes, being cheap.
#if defined(PRIMI_UNDER_SANITIZER)
  const int shortStarts = 25;
  const int longStarts = 3;
  const int longestStart = 120;
#else
  const int shortStarts = 70;
  const int longStarts = 5;
  const int longestStart = 250;  // the longest start the dialogue accepts
#endif
  gmp_randclass random(gmp_randinit_default);
  random.seed(1234567);
  auto listFrom = [&](int digits, int count) {
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
    mpz_class start = low + random.get_z_range(9 * low);
    start = start - start % 10 + 1;  // the dialogue's adjusted start: odd and not a 5
    if (start.get_str().size() != static_cast<std::size_t>(digits)) start = low + 1;
    SearchRun run(start.get_str());
    run.io.setClock(
        TimeOfDay{static_cast<int>(mpz_class(random.get_z_range(24)).get_si()), 17, 42, 9});
    run.list(count);
    const std::vector<std::string> primes = listedPrimes(run.io.screen());
    ASSERT_EQ(primes.size(), static_cast<std::size_t>(count)) << "start " << start;
    mpz_class p = start - 1;
    for (const std::string& listed : primes) {
      mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
      ASSERT_EQ(listed, p.get_str()) << "start " << start;
    }
    expectReadings(run.io.clockReads(), candidatesBetween(start, p), p);
    for (std::size_t at = 0, next; at < run.io.screen().size(); at = next + 1) {
      next = run.io.screen().find('\n', at);
      ASSERT_NE(next, std::string::npos);
      ASSERT_LE(next - at, 80u) << "start " << start;
    }
  };
  for (int i = 0; i < shortStarts; ++i) {
    listFrom(13 + static_cast<int>(mpz_class(random.get_z_range(28)).get_si()), 3);
    if (HasFatalFailure()) return;
  }
  for (int i = 0; i < longStarts; ++i) {
    listFrom(41 + static_cast<int>(mpz_class(random.get_z_range(longestStart - 40)).get_si()), 1);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace primi
