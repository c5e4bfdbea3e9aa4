// What a list of the large search leaves past its last prime. The main thread prepares
// survivors in batches, so the candidates of the last prime's batch after it read the clock and
// draw witnesses too, which nothing shows; tests check every reading up to the last prime
// exactly and bound the ones past it.
#pragma once

#include <gmpxx.h>

#include "largesearch/candidate_ring.hpp"
#include "largesearch/large_search.hpp"

namespace primi::test {

// The numbers prime to 10 from `from` to `to`: the candidates a list sets up between them.
long candidatesBetween(const mpz_class& from, const mpz_class& to);

// The most clock readings a list takes past its last prime `last`: a batch holds LANE_COUNT
// survivors and every prime survives the sieve, so at most the candidates up to the
// (LANE_COUNT - 1)-th prime after it.
long readingsPastTheLastPrimeAtMost(const mpz_class& last);

// The ring's entry of the list's last prime (the text state.primeText), with the witnesses drawn
// for it; null when the ring holds none.
const PreparedCandidate* lastPrimeInRing(const LargeSearchState& state);

}  // namespace primi::test
