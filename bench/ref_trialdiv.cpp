// ref_trialdiv K N: the first K primes at or above N by plain trial division in 64-bit
// integers: every odd candidate, odd divisors from 3 up to its square root, the first divisor
// ending the candidate. The reference of the small search, which does the same in doubles.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// floor(sqrt(v)), exact for every v below 2^62.
std::int64_t squareRootFloor(std::int64_t v) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

bool isOddPrime(std::int64_t candidate) {
  const std::int64_t limit = squareRootFloor(candidate);
  for (std::int64_t divisor = 3; divisor <= limit; divisor += 2) {
    if (candidate % divisor == 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ref_trialdiv K N\n");
    return 2;
  }
  char* end = nullptr;
  const long count = std::strtol(argv[1], nullptr, 10);
  const long long start = std::strtoll(argv[2], &end, 10);
  // Candidates must stay below 2^62 for the square root; 10^18 leaves ample room.
  if (count < 0 || *end != '\0' || start < 0 || start > 1000000000000000000LL) {
    std::fprintf(stderr, "ref_trialdiv: K must be a count and N an integer from 0 to 10^18\n");
    return 2;
  }
  long found = 0;
  if (start <= 2 && found < count) {
    std::puts("2");
    ++found;
  }
  std::int64_t candidate = start < 3 ? 3 : (start | 1);
  for (; found < count; candidate += 2) {
    if (isOddPrime(candidate)) {
      std::printf("%" PRId64 "\n", candidate);
      ++found;
    }
  }
  return 0;
}
