// Where a search hands the primes it finds, in list order, and how the list learns to stop.
#pragma once

#include <string_view>

namespace primi {

// The searches find primes; the owner of the list (the dialogue, the batch form, a test) shows
// them. Each call gets the prime's ordinal in the list and the prime, always from the thread
// that runs the search, in rising order, and answers whether the list goes on: false ends it
// at once (the output has gone, or the owner wants no more), with no further call.
class PrimeSink {
 public:
  // A prime of the small search: below 2^53, so the double holds it exactly.
  virtual bool takeSmallPrime(double ordinal, double prime) = 0;
  // A prime of the large search, as its decimal digits (no sign, no leading zero).
  virtual bool takeLargePrime(double ordinal, std::string_view digits) = 0;

 protected:
  PrimeSink() = default;
  PrimeSink(const PrimeSink&) = default;
  PrimeSink& operator=(const PrimeSink&) = default;
  ~PrimeSink() = default;
};

}  // namespace primi
