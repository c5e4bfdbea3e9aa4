// The batch form's test of N and its ranges through the console, against GMP: the verdict of
// --primo on primes, composites and pseudoprimes of every size, and every prime of a range.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "dialogue/batch_list.hpp"
#include "dialogue/command_line.hpp"
#include "dialogue/dialogue.hpp"
#include "dialogue/range_lines.hpp"
#include "largesearch/large_search.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

struct Answer {
  bool answer;
  std::string screen;
};

// One request of the arguments' form through a fresh console.
Answer answer(std::vector<std::string_view> args, WorkerPool& workers) {
  const CommandLine command = parseCommandLine(args);
  EXPECT_EQ(command.action, CommandLine::Action::Batch) << command.error;
  test::ScriptedConsole io;
  Console console(io, ListForm::Bare);
  auto dialogue = std::make_unique<DialogueState>();
  auto search = std::make_unique<LargeSearchState>();
  const bool yes = runBatchRequest(console, *dialogue, *search, workers, command.request);
  return {yes, io.screen()};
}

bool gmpPrime(const mpz_class& n) {
  return mpz_probab_prime_p(n.get_mpz_t(), 40) > 0;
}

// Hostile and plain numbers for the test of N: both searches, every size class.
std::vector<mpz_class> testedNumbers() {
  std::vector<mpz_class> numbers;
  for (const char* n : {"2",
                        "3",
                        "4",
                        "5",
                        "9",
                        "25",
                        "49",
                        "561",
                        "1105",
                        "2047",
                        "41041",
                        "825265",
                        "3215031751",
                        "999999999989",
                        "999999999999",
                        "1000000000039",
                        "1000000000001",
                        "2152302898747",
                        "3474749660383",
                        "341550071728321",
                        "3825123056546413051",
                        "318665857834031151167461"}) {
    numbers.emplace_back(n);
  }
  gmp_randclass random(gmp_randinit_default);
  random.seed(20270105);
  for (const unsigned digits : {2u, 7u, 12u, 13u, 20u, 40u, 100u, 181u, 182u, 249u, 250u}) {
    mpz_class base;
    mpz_ui_pow_ui(base.get_mpz_t(), 10, digits - 1);
    const mpz_class n = base + random.get_z_range(base * 8);
    mpz_class prime;
    mpz_nextprime(prime.get_mpz_t(), n.get_mpz_t());
    mpz_class next;
    mpz_nextprime(next.get_mpz_t(), prime.get_mpz_t());
    numbers.push_back(prime);
    numbers.push_back(prime + 2);  // often composite, sometimes a twin
    numbers.push_back(n);
    if (prime.get_str().size() <= 125) numbers.push_back(prime * next);  // no small factor
    if (prime.get_str().size() <= 125) numbers.push_back(prime * prime);
  }
  return numbers;
}

TEST(BatchForms, TheTestOfNAgreesWithGmp) {
  WorkerPool alone(1);
  WorkerPool three(3);
  int round = 0;
  for (const mpz_class& n : testedNumbers()) {
    const std::string digits = n.get_str();
    if (digits.size() > 250) continue;
    SCOPED_TRACE(digits);
    const bool prime = gmpPrime(n);
    const Answer run = answer({"--primo", digits}, ++round % 2 == 0 ? alone : three);
    EXPECT_EQ(run.answer, prime);
    EXPECT_EQ(run.screen, digits + (prime ? " \x8A primo\n" : " non \x8A primo\n"));
  }
}

// The primes GMP finds from `low` to `high`, one a line.
std::string gmpRange(const mpz_class& low, const mpz_class& high) {
  std::string lines;
  mpz_class p = low - 1;
  for (;;) {
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    if (p > high) return lines;
    lines += p.get_str() + "\n";
  }
}

TEST(BatchForms, RangesAgreeWithGmp) {
  WorkerPool alone(1);
  WorkerPool three(3);
  gmp_randclass random(gmp_randinit_default);
  random.seed(20270106);
  int round = 0;
  for (const unsigned digits : {1u, 3u, 11u, 12u, 13u, 16u, 30u, 100u, 250u}) {
    mpz_class base;
    mpz_ui_pow_ui(base.get_mpz_t(), 10, digits - 1);
    mpz_class low = base + random.get_z_range(base * 8);
    if (low < 2) low = 2;
    // About a dozen primes, fewer for the longest numbers.
    const mpz_class width = (digits <= 100 ? 12 : 3) * 23 * mpz_class(digits + 1) / 10 + 3;
    mpz_class high = low + width;
    if (high.get_str().size() > 250) high = low;
    SCOPED_TRACE(low.get_str() + " " + high.get_str());
    WorkerPool& workers = ++round % 2 == 0 ? alone : three;
    const std::string expected = gmpRange(low, high);
    const Answer list = answer({"--fino", high.get_str(), low.get_str()}, workers);
    EXPECT_TRUE(list.answer);
    EXPECT_EQ(list.screen, expected);
    const Answer count = answer({"--conta", "--fino", high.get_str(), low.get_str()}, workers);
    std::size_t lines = 0;
    for (const char c : expected) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(count.screen, std::to_string(lines) + "\n");
  }
  // The ends themselves: a range of one prime, of none, from 2, and one that ends before it
  // starts.
  EXPECT_EQ(answer({"--fino", "101", "101"}, alone).screen, "101\n");
  EXPECT_EQ(answer({"--fino", "100", "100"}, alone).screen, "");
  EXPECT_EQ(answer({"--fino", "2", "2"}, alone).screen, "2\n");
  EXPECT_EQ(answer({"--fino", "10", "02"}, alone).screen, "2\n3\n5\n7\n");
  EXPECT_EQ(answer({"--conta", "--fino", "10", "2"}, three).screen, "4\n");
  EXPECT_EQ(answer({"--fino", "10", "11"}, alone).screen, "");
  EXPECT_EQ(answer({"--conta", "--fino", "1e20", "1e20+1"}, three).screen, "0\n");
  EXPECT_EQ(answer({"--fino", "1000000000061", "1000000000039"}, three).screen,
            "1000000000039\n1000000000061\n");
}

TEST(BatchForms, ARangeOfTheSmallSearchGoesOverToTheLargeOneBelow2To53) {
  using Pieces = std::vector<RangePiece>;
  const std::string past = "100000000000000000000";  // 10^20
  EXPECT_EQ(rangePieces("2", past), (Pieces{{"2", "999999999999999"}, {"1000000000000000", past}}));
  EXPECT_EQ(rangePieces("0000000000002", past),
            (Pieces{{"0000000000002", "999999999999999"}, {"1000000000000000", past}}));
  EXPECT_EQ(rangePieces("2", "1000000000000000"),
            (Pieces{{"2", "999999999999999"}, {"1000000000000000", "1000000000000000"}}));
  // A range the small search ends below the hand-over, and one the large search starts.
  EXPECT_EQ(rangePieces("2", "999999999999999"), (Pieces{{"2", "999999999999999"}}));
  EXPECT_EQ(rangePieces("1000000000000", past), (Pieces{{"1000000000000", past}}));
  // The pieces list the range's primes once each, whatever the hand-over.
  WorkerPool three(3);
  for (const char* handOver : {"1000", "1009", "1013", "997"}) {
    SCOPED_TRACE(handOver);
    std::string listed;
    for (const RangePiece& piece : rangePieces("900", "1100", handOver)) {
      listed += answer({"--fino", piece.end, piece.start}, three).screen;
    }
    EXPECT_EQ(listed, gmpRange(900, 1100));
  }
}

}  // namespace
}  // namespace primi
