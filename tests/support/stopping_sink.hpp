// A sink for tests of a list's end: it keeps every prime it is handed and ends the list at the
// ordinal it was given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workers/prime_sink.hpp"

namespace primi::test {

class StoppingSink final : public PrimeSink {
 public:
  explicit StoppingSink(double lastOrdinal) : lastOrdinal_(lastOrdinal) {}

  bool takeSmallPrime(double ordinal, double prime) override {
    return take(ordinal, std::to_string(static_cast<std::uint64_t>(prime)));
  }
  bool takeLargePrime(double ordinal, std::string_view digits) override {
    return take(ordinal, std::string(digits));
  }

  std::vector<double> ordinals;
  std::vector<std::string> primes;
  int callsAfterTheEnd = 0;  // calls after the one that answered false

 private:
  bool take(double ordinal, std::string prime) {
    if (ended_) ++callsAfterTheEnd;
    ordinals.push_back(ordinal);
    primes.push_back(std::move(prime));
    ended_ = ordinal >= lastOrdinal_;
    return !ended_;
  }

  double lastOrdinal_;
  bool ended_ = false;
};

}  // namespace primi::test
