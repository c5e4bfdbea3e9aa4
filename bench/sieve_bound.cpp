// sieve_bound [E,...]: what the small-factor sieve of the large search saves at each bound, for
// the list of 10 primes from 10^E (default 30, 100, 249): the candidates of the list, those the
// sieve judges, the witness trials left, the time of the sieve over the list and of one
// composite's trial, and the time they predict for the list's verdicts (counting one trial per
// composite); then the trials of every composite counted, without and with the sieve at the
// bound the program takes. Every verdict of the sieve is checked against GMP's remainders.
#include <gmpxx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "candidate_setup.hpp"
#include "largesearch/large_search.hpp"
#include "largesearch/small_factor_sieve.hpp"
#include "largesearch/step_candidate.hpp"
#include "limbs/candidate_text.hpp"
#include "primetest/verdict.hpp"
#include "smallprimes/small_primes.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int LIST_PRIMES = 10;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Candidate {
  std::string text;
  int raise = 0;  // to the next candidate
  bool prime = false;
};

// The candidates of the cycle from the dialogue's adjusted start to the 10th prime, by GMP.
std::vector<Candidate> listCandidates(int exponent) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  n += 1;
  std::vector<Candidate> candidates;
  int primes = 0;
  while (primes < LIST_PRIMES) {
    Candidate c{n.get_str(), 0, mpz_probab_prime_p(n.get_mpz_t(), 30) != 0};
    primes += c.prime ? 1 : 0;
    mpz_class next = n + 2;
    if (mpz_divisible_ui_p(next.get_mpz_t(), 5) != 0) next += 2;
    c.raise = static_cast<int>(mpz_class(next - n).get_si());
    candidates.push_back(c);
    n = next;
  }
  return candidates;
}

// The sieve over the whole list at `bound`: which candidates it judges, and its time.
std::vector<bool> sieveList(const std::vector<Candidate>& candidates, std::uint64_t bound,
                            double& seconds) {
  auto search = std::make_unique<primi::bench::BenchCandidate>();
  primi::bench::setUpCandidate(*search, candidates.front().text);
  auto sieve = std::make_unique<primi::SmallFactorSieve>();
  std::vector<bool> judged;
  judged.reserve(candidates.size());
  const Clock::time_point start = Clock::now();
  primi::startSieve(*sieve, primi::smallPrimeTable(), bound, search->limbs.candidate,
                    search->limbs.limbBase);
  for (const Candidate& c : candidates) {
    judged.push_back(primi::candidateHasSmallFactor(*sieve));
    primi::advanceSieve(*sieve, c.raise);
  }
  seconds = secondsSince(start);
  return judged;
}

bool gmpHasFactorBelow(const std::string& text, std::uint64_t bound) {
  const mpz_class n(text);
  for (std::uint32_t p : primi::smallPrimeTable().primes()) {
    if (p >= bound) break;
    if (mpz_divisible_ui_p(n.get_mpz_t(), p) != 0) return true;
  }
  return false;
}

// Mean seconds of testCandidate over the first composites of the list that the sieve leaves.
double compositeTrialSeconds(const std::vector<Candidate>& candidates,
                             const std::vector<bool>& judged) {
  auto search = std::make_unique<primi::bench::BenchCandidate>();
  double total = 0;
  int timed = 0;
  for (std::size_t i = 0; i < candidates.size() && timed < 8; ++i) {
    if (candidates[i].prime || judged[i]) continue;
    primi::bench::setUpCandidate(*search, candidates[i].text);
    const Clock::time_point start = Clock::now();
    const primi::CandidateVerdict verdict = primi::testCandidate(search->test, search->limbs);
    total += secondsSince(start);
    ++timed;
    if (verdict != primi::CandidateVerdict::composite) std::exit(1);
  }
  return total / timed;
}

// The witnesses each composite of the list takes before its verdict (witnessIndex after
// testCandidate, witnesses seeded by the bench's fixed clock reading): the composites the
// sieve judges at `bound` are counted in `judgedTrials`, all of them in `allTrials`.
void countCompositeTrials(const std::vector<Candidate>& candidates, const std::vector<bool>& judged,
                          long& allTrials, long& judgedTrials) {
  auto search = std::make_unique<primi::bench::BenchCandidate>();
  allTrials = 0;
  judgedTrials = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].prime) continue;
    primi::bench::setUpCandidate(*search, candidates[i].text);
    if (primi::testCandidate(search->test, search->limbs) != primi::CandidateVerdict::composite) {
      std::exit(1);
    }
    allTrials += search->test.witnessIndex;
    judgedTrials += judged[i] ? search->test.witnessIndex : 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> exponents = {30, 100, 249};
  if (argc > 1) {
    exponents.clear();
    for (int i = 1; i < argc; ++i) exponents.push_back(std::atoi(argv[i]));
  }
  std::printf(
      "| N | bound | candidates | judged by the sieve | trials | trials / before | sieve ms | "
      "trial ms | predicted s |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  struct ExactCount {
    int exponent;
    std::vector<Candidate> candidates;
    std::vector<bool> judged;  // at the chosen bound
  };
  std::vector<ExactCount> exact;
  for (int exponent : exponents) {
    const std::vector<Candidate> candidates = listCandidates(exponent);
    // No sieve (no prime below 3), a few bounds, and the one the program takes (marked *).
    const std::uint64_t chosen =
        primi::sieveBoundFor(static_cast<int>(candidates.front().text.size()));
    std::vector<std::uint64_t> bounds = {3, 1000, 10000, 100000, 300000, primi::SMALL_PRIME_BOUND};
    if (std::find(bounds.begin(), bounds.end(), chosen) == bounds.end()) bounds.push_back(chosen);
    std::sort(bounds.begin(), bounds.end());
    double unused = 0;
    const std::vector<bool> none = sieveList(candidates, 3, unused);
    const double trialSeconds = compositeTrialSeconds(candidates, none);
    // Composites fail at their first witness (a strong liar to a random base of 10^14 is
    // vanishingly rare here), primes pass all 25.
    const long before = static_cast<long>(candidates.size()) - LIST_PRIMES +
                        static_cast<long>(primi::WITNESS_COUNT) * LIST_PRIMES;
    for (std::uint64_t bound : bounds) {
      double seconds = 0;
      std::vector<bool> judged = sieveList(candidates, bound, seconds);
      for (int repeat = 0; repeat < 4; ++repeat) {
        double again = 0;
        sieveList(candidates, bound, again);
        if (again < seconds) seconds = again;
      }
      long judgedCount = 0;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (judged[i] != gmpHasFactorBelow(candidates[i].text, bound)) {
          std::fprintf(stderr, "sieve and GMP differ at %s\n", candidates[i].text.c_str());
          return 1;
        }
        judgedCount += judged[i] ? 1 : 0;
      }
      const long trials = before - judgedCount;
      std::printf("| 10^%d | %llu%s | %zu | %ld | %ld | %.2f | %.3f | %.4f | %.4f |\n", exponent,
                  static_cast<unsigned long long>(bound), bound == chosen ? " *" : "",
                  candidates.size(), judgedCount, trials,
                  static_cast<double>(trials) / static_cast<double>(before), seconds * 1000,
                  trialSeconds * 1000, seconds + static_cast<double>(trials) * trialSeconds);
      std::fflush(stdout);
    }
    exact.push_back({exponent, candidates, sieveList(candidates, chosen, unused)});
  }
  // The assumption above, one trial per composite, checked by counting every trial.
  std::printf(
      "\n| N | composites | their trials | trials per prime, no sieve | trials per prime, "
      "chosen bound | fewer |\n|---|---:|---:|---:|---:|---:|\n");
  for (const ExactCount& e : exact) {
    long all = 0;
    long judged = 0;
    countCompositeTrials(e.candidates, e.judged, all, judged);
    const long primeTrials = static_cast<long>(primi::WITNESS_COUNT) * LIST_PRIMES;
    const double before = static_cast<double>(all + primeTrials) / LIST_PRIMES;
    const double after = static_cast<double>(all - judged + primeTrials) / LIST_PRIMES;
    std::printf("| 10^%d | %zu | %ld | %.1f | %.1f | %.2fx |\n", e.exponent,
                e.candidates.size() - LIST_PRIMES, all, before, after, before / after);
    std::fflush(stdout);
  }
  return 0;
}
