/*
 * Bounds the work a list may do past its last prime by counting candidates with GMP, and finds
 * that prime's entry in the ring by its decimal text.
 */
#include "support/last_batch.hpp"

#include <cstddef>
#include <string>

#include "limbs/candidate_text.hpp"
#include "limbs/lane_montgomery.hpp"

namespace primi::test {

long candidatesBetween(const mpz_class& from, const mpz_class& to) {
  long count = 0;
  for (mpz_class v = from; v <= to; v += 1) {
    const long last = mpz_class(v % 10).get_si();
    if (last == 1 || last == 3 || last == 7 || last == 9) ++count;
  }
  return count;
}

long readingsPastTheLastPrimeAtMost(const mpz_class& last) {
  mpz_class p = last;
  // With four lanes and last = 13 this steps to 17, 19 and 23; the candidates from 14 on are then
  // 17, 19, 21 and 23, so the result is 4.
  for (int k = 1; k < LANE_COUNT; ++k) mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
  return candidatesBetween(last + 1, p);
}

const PreparedCandidate* lastPrimeInRing(const LargeSearchState& state) {
  std::string text;
  for (std::size_t slot = 0; slot < state.ring.slotCount(); ++slot) {
    for (int k = 0; k < state.ring.batchSize(slot); ++k) {
      const PreparedCandidate& prepared = state.ring.slot(slot, k);
      if (prepared.verdict != CandidateVerdict::probablePrime) continue;
      writeCandidateText(text, prepared.limbs.candidate, prepared.limbs.limbWidth);
      if (text == state.primeText) return &prepared;
    }
  }
  return nullptr;
}

}  // namespace primi::test
