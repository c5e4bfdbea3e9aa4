// ref_nextprime K N: the first K primes at or above N, one a line, by GMP's mpz_nextprime.
// The oracle of the whole-program comparison.
#include <gmpxx.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ref_nextprime K N\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  mpz_class value;
  if (count < 0 || value.set_str(argv[2], 10) != 0) {
    std::fprintf(stderr, "ref_nextprime: K must be a count and N a decimal integer\n");
    return 2;
  }
  value -= 1;  // mpz_nextprime finds the first prime above its argument
  std::string line;
  for (long k = 0; k < count; ++k) {
    mpz_nextprime(value.get_mpz_t(), value.get_mpz_t());
    line = value.get_str();
    line += '\n';
    std::fputs(line.c_str(), stdout);
  }
  return 0;
}
