// The sieve of the large search against GMP: its residues after many steps of the cycle and
// across carries that add a digit, and its verdicts for every candidate.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "largesearch/small_factor_sieve.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_limbs.hpp"
#include "limbs/candidate_text.hpp"
#include "smallprimes/small_primes.hpp"
#include "support/limb_oracle.hpp"

namespace primi {
namespace {

// The candidate cycle without the verdicts: set-up of the limbs from the text, step, rebuild.
struct Walk {
  std::unique_ptr<CandidateLimbs> limbs = std::make_unique<CandidateLimbs>();
  std::unique_ptr<SmallFactorSieve> sieve = std::make_unique<SmallFactorSieve>();
  std::string text;

  Walk(std::string start, const SmallPrimeTable& table, std::uint64_t bound)
      : text(std::move(start)) {
    setUpCandidateLimbs(*limbs, text);
    startSieve(*sieve, table, bound, limbs->candidate, limbs->limbBase);
  }
  void step() {
    advanceSieve(*sieve, stepCandidate(limbs->candidate, limbs->limbBase));
    rebuildCandidateText(text, limbs->candidate, limbs->limbWidth, limbs->limbBase);
    setUpCandidateLimbs(*limbs, text);
  }
};

// Whether a prime below bound divides n, by GMP.
bool gmpHasFactorBelow(const mpz_class& n, std::span<const std::uint32_t> primes,
                       std::uint64_t bound) {
  for (std::uint32_t p : primes) {
    if (p >= bound) break;
    if (mpz_divisible_ui_p(n.get_mpz_t(), p) != 0) return true;
  }
  return false;
}

std::string nines(int count) {
  return std::string(static_cast<std::size_t>(count), '9');
}

// A prime p of the table times an odd m, as the text of a start of more than 12 digits.
std::string multipleOf(std::uint64_t p, const char* m) {
  return mpz_class(mpz_class(m) * static_cast<unsigned long>(p)).get_str();
}

TEST(SmallFactorSieve, VerdictOfEveryCandidateAgreesWithGmp) {
  // With a bound of 3000 GMP can try every prime for every candidate: thousands of steps cross
  // several blocks, and each start is a case of its own.
  const SmallPrimeTable& table = smallPrimeTable();
  const std::uint64_t bound = 3000;
  const std::vector<std::string> starts = {
      "1000000000001",
      "1000000000005",  // a first candidate ending in 5: divisible by 5
      nines(13),        // 10^13 - 1, then carries into 14 digits
      nines(15),        // 5-digit limbs, carrying into 16 digits (6-digit limbs)
      nines(21),        // three full 7-digit limbs, carrying out of the top limb
      "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
      "9999999999999999",  // 101 digits
      multipleOf(3, "333333333333337"),
      multipleOf(7, "142857142857142857143"),
      multipleOf(2999, "33344448149383"),  // the largest prime below the bound, times an odd m
      multipleOf(1009, "1000000000001"),
  };
  for (const std::string& start : starts) {
    Walk walk(start, table, bound);
    mpz_class n(start);
    for (int step = 0; step < 7000; ++step) {
      ASSERT_EQ(walk.text, n.get_str());
      ASSERT_EQ(candidateHasSmallFactor(*walk.sieve), gmpHasFactorBelow(n, table.primes(), bound))
          << "start " << start << ", candidate " << n << " after " << step << " steps";
      walk.step();
      n += 2;
      if (mpz_divisible_ui_p(n.get_mpz_t(), 5) != 0) n += 2;
    }
  }
}

TEST(SmallFactorSieve, ResiduesAfterManyStepsEqualAFreshComputation) {
  // The full bound of the program: every residue of the candidate, after steps that cross
  // blocks and carries that add digits, against GMP's remainder of the same number; limbs of
  // 7 digits (14, 21, 250 digits), 5 (15, 25) and 6 (16, 30).
  const SmallPrimeTable& table = smallPrimeTable();
  const std::uint64_t bound = SMALL_PRIME_BOUND;
  for (const std::string& start :
       {nines(12) + "11", nines(15), nines(19) + "01", "1" + std::string(23, '0') + "1", nines(30),
        "1" + std::string(248, '0') + "1", multipleOf(1048573, "953674316406251")}) {
    Walk walk(start, table, bound);
    ASSERT_EQ(walk.sieve->primeCount, static_cast<int>(table.primes().size()));
    int step = 0;
    for (int checkpoint : {0, 1, 2, 1000, 3276, 3277, 3278, 9000, 20000}) {
      for (; step < checkpoint; ++step) walk.step();
      const mpz_class n(walk.text);
      for (int k = 0; k < walk.sieve->primeCount; ++k) {
        ASSERT_EQ(candidateResidue(*walk.sieve, k),
                  mpz_fdiv_ui(n.get_mpz_t(), table.primes()[static_cast<std::size_t>(k)]))
            << "start " << start << " after " << step << " steps, prime "
            << table.primes()[static_cast<std::size_t>(k)];
      }
      ASSERT_EQ(candidateHasSmallFactor(*walk.sieve), gmpHasFactorBelow(n, table.primes(), bound))
          << n;
    }
  }
}

TEST(SmallFactorSieve, ARestartedSieveForgetsTheOldList) {
  // The same state serves one list after another: a new start sieves from its own residues.
  const SmallPrimeTable& table = smallPrimeTable();
  Walk walk("1000000000001", table, 10000);
  for (int step = 0; step < 5000; ++step) walk.step();
  walk.text = "1000000000061";  // a prime
  setUpCandidateLimbs(*walk.limbs, walk.text);
  startSieve(*walk.sieve, table, 10000, walk.limbs->candidate, walk.limbs->limbBase);
  EXPECT_FALSE(candidateHasSmallFactor(*walk.sieve));
  walk.step();  // 1000000000063, also prime
  EXPECT_FALSE(candidateHasSmallFactor(*walk.sieve));
  walk.step();  // 1000000000067 = 29 * 3079 * 11199337
  EXPECT_EQ(walk.text, "1000000000067");
  EXPECT_TRUE(candidateHasSmallFactor(*walk.sieve));
}

}  // namespace
}  // namespace primi
