// Trial division of every odd candidate by 3, 5, 7, ... up to its square root, in doubles.
#include "smallsearch/small_search.hpp"

#include <cmath>
#include <string_view>

#include "checks.hpp"

namespace primi {

namespace {

// " \x8a PRIMO": a blank, the letter e with a grave accent in code page 850, a blank, PRIMO.
constexpr std::string_view PRIME_MARK = " \x8a PRIMO";

// Every value stays an integer below 2^53, where the division test is exact.
constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;

// True when no odd divisor from 3 up to floor(sqrt(n)) divides the odd n.
bool hasNoOddDivisor(double trialCandidate) {
  const double divisorLimit = std::floor(std::sqrt(trialCandidate));
  for (double trialDivisor = 3; trialDivisor <= divisorLimit; trialDivisor += 2) {
    const double q = trialCandidate / trialDivisor;
    if (std::floor(q) == q) return false;
  }
  return true;
}

}  // namespace

void smallSearch(Console& console, double candidateValue, double& listedCount,
                 double requestedCount) {
  PRIMI_ASSERT(candidateValue >= 3 && std::fmod(candidateValue, 2) == 1);
  PRIMI_ASSERT(requestedCount >= 1 && std::floor(requestedCount) == requestedCount);
  // After the line for 2 with a request of one prime, that line is the whole list.
  if (listedCount == requestedCount) return;
  double trialCandidate = candidateValue - 2;
  for (;;) {
    listedCount += 1;
    do {
      trialCandidate += 2;
      PRIMI_ASSERT(trialCandidate < EXACT_INTEGER_LIMIT);
    } while (!hasNoOddDivisor(trialCandidate));
    console.printNumber(listedCount, PrintEnd::Stay);
    console.printText(")  ", PrintEnd::Stay);
    console.printNumber(trialCandidate, PrintEnd::Stay);
    console.printText(PRIME_MARK, PrintEnd::LineEnd);
    if (listedCount == requestedCount) return;
  }
}

}  // namespace primi
