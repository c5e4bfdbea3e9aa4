// The sieve started by the workers: the same residues of every prime and the same first block
// as the start by one thread, for every bound the search uses and widths of every size.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "largesearch/sieve_start.hpp"
#include "largesearch/small_factor_sieve.hpp"
#include "limbs/candidate_limbs.hpp"
#include "smallprimes/small_primes.hpp"
#include "workers/worker_pool.hpp"

namespace primi {
namespace {

TEST(SieveStartOnWorkers, SameSieveAsOneThread) {
  const SmallPrimeTable& table = smallPrimeTable();
  std::vector<std::string> starts = {"1000000000001", "999999999999999999999999",
                                     "123456789012345678901234567890123456789012345678901"};
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 10, 249);
  starts.push_back(mpz_class(big + 7).get_str());
  for (const std::size_t threads : {1u, 2u, 5u}) {
    WorkerPool pool(threads);
    // One sieve for every start, as the search keeps it: nothing of an earlier list may stay.
    auto shared = std::make_unique<SmallFactorSieve>();
    for (const std::string& start : starts) {
      auto limbs = std::make_unique<CandidateLimbs>();
      setUpCandidateLimbs(*limbs, start);
      // A bound that is not a whole number of items, the bounds of the search, and the table.
      for (const std::uint64_t bound :
           {std::uint64_t{40000}, sieveBoundFor(limbs->digitCount), SMALL_PRIME_BOUND}) {
        auto alone = std::make_unique<SmallFactorSieve>();
        startSieve(*alone, table, bound, limbs->candidate, limbs->limbBase);
        startSieveOnWorkers(*shared, table, bound, limbs->candidate, limbs->limbBase, pool);
        ASSERT_EQ(shared->primeCount, alone->primeCount);
        const auto count = static_cast<std::size_t>(alone->primeCount);
        EXPECT_EQ(std::vector(shared->nextMultiple.get(), shared->nextMultiple.get() + count),
                  std::vector(alone->nextMultiple.get(), alone->nextMultiple.get() + count))
            << start << " bound " << bound;
        EXPECT_EQ(shared->hasSmallFactor, alone->hasSmallFactor) << start << " bound " << bound;
        EXPECT_EQ(shared->position, alone->position);
      }
    }
  }
}

}  // namespace
}  // namespace primi
