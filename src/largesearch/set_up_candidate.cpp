// The set-up pass of the large search: the whole test state of a candidate from its text.
#include "largesearch/set_up_candidate.hpp"

#include "limbs/candidate_limbs.hpp"
#include "primetest/prime_test_set_up.hpp"

namespace primi {

void setUpCandidate(CandidateLimbs& limbs, PrimeTestState& test, RandomGenerator& generator,
                    std::string_view candidateText, float clockReading) {
  setUpCandidateLimbs(limbs, candidateText);
  setUpPrimeTest(test, generator, limbs, clockReading);
}

}  // namespace primi
