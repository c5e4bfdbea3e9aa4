// ref_samecycle K N: the first K probable primes of the large search's candidate cycle, run on
// GMP: the start made odd by the dialogue's last-digit adjustment, steps of 2 that skip the
// multiples of 5, and for each candidate up to 25 strong-probable-prime bases below 10^14 from a
// fixed pseudo-random sequence, the first failing base ending the candidate. It measures what the
// program's algorithm costs on a fast multi-precision library. N must have more than 12 digits,
// as the large search's starting texts do.
#include <gmpxx.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int WITNESS_COUNT = 25;
constexpr std::uint64_t BASE_LIMIT = 100000000000000ULL;  // bases lie in 2 .. 10^14 - 1
constexpr std::size_t LARGE_SEARCH_MIN_DIGITS = 13;

// splitmix64: any fixed sequence will do; the program draws its own.
std::uint64_t nextBase(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return 2 + z % (BASE_LIMIT - 2);
}

// The dialogue's last-digit adjustment: 0 1 2 3 4 5 6 7 8 9 become 1 1 3 3 5 7 7 7 9 9.
void adjustLastDigit(std::string& text) {
  static constexpr char ADJUSTED[] = "1133577799";
  char& last = text.back();
  last = ADJUSTED[last - '0'];
}

// The program's trial for one base: x = base^d; x = 1 or x = N - 1 passes; otherwise up to s
// squarings, of which the first equal to N - 1 passes.
bool passes(const mpz_class& n, const mpz_class& nMinusOne, const mpz_class& d,
            unsigned long twoExponent, const mpz_class& base, mpz_class& x) {
  mpz_powm(x.get_mpz_t(), base.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
  if (x == 1 || x == nMinusOne) return true;
  for (unsigned long r = 1; r <= twoExponent; ++r) {
    mpz_powm_ui(x.get_mpz_t(), x.get_mpz_t(), 2, n.get_mpz_t());
    if (x == nMinusOne) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ref_samecycle K N\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  std::string text = argv[2];
  mpz_class n;
  if (count < 0 || text.size() < LARGE_SEARCH_MIN_DIGITS ||
      text.find_first_not_of("0123456789") != std::string::npos || n.set_str(text, 10) != 0) {
    std::fprintf(stderr,
                 "ref_samecycle: K must be a count and N an integer of 13 or more digits\n");
    return 2;
  }
  adjustLastDigit(text);
  n.set_str(text, 10);

  std::uint64_t randomState = 0x5EED;
  mpz_class nMinusOne, d, base, x;
  std::string line;
  for (long found = 0; found < count;) {
    nMinusOne = n - 1;
    const unsigned long twoExponent = mpz_scan1(nMinusOne.get_mpz_t(), 0);
    mpz_fdiv_q_2exp(d.get_mpz_t(), nMinusOne.get_mpz_t(), twoExponent);
    bool prime = true;
    for (int w = 0; w < WITNESS_COUNT && prime; ++w) {
      base = static_cast<unsigned long>(nextBase(randomState));
      prime = passes(n, nMinusOne, d, twoExponent, base, x);
    }
    if (prime) {
      ++found;
      line = n.get_str();
      line += '\n';
      std::fputs(line.c_str(), stdout);
      if (found == count) break;
    }
    // Step: +2, and 2 more when the candidate then ends in 5.
    n += 2;
    if (mpz_divisible_ui_p(n.get_mpz_t(), 5)) n += 2;
  }
  return 0;
}
