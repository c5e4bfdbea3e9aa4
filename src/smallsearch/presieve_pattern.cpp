// The pre-sieved pattern of 3, 5, 7, 11 and 13 over the odd numbers, copied out at any offset.
#include "smallsearch/presieve_pattern.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "checks.hpp"

namespace primi {

namespace {

// One period and one longest run more, and a word for the shifted reads past the end.
constexpr std::size_t PATTERN_WORDS = (PATTERN_PERIOD + 64 * PATTERN_MAX_RUN_WORDS) / 64 + 2;
using PatternWords = std::array<std::uint64_t, PATTERN_WORDS>;

// Bit j stands for the odd number 2j + 1, and for every one PATTERN_PERIOD odd numbers on. Made
// when the program is compiled: its pages come from the program file, read where they lie. The
// marks of a prime p repeat every p words (64 p bits hold 64 of its odd multiples), so each
// prime marks p words and the table takes them over, in few enough steps for any compiler.
constexpr PatternWords makePattern() {
  PatternWords words{};
  for (std::uint64_t& word : words) word = ~std::uint64_t{0};
  for (const std::uint32_t p : PATTERN_PRIMES) {
    std::array<std::uint64_t, PATTERN_PRIMES.back()> cycle{};
    for (std::uint64_t& word : cycle) word = ~std::uint64_t{0};
    for (std::uint64_t j = p / 2; j < 64 * std::uint64_t{p}; j += p) {
      cycle[j / 64] &= ~(std::uint64_t{1} << (j % 64));
    }
    for (std::size_t w = 0; w < words.size(); ++w) words[w] &= cycle[w % p];
  }
  return words;
}

constexpr PatternWords PATTERN = makePattern();

}  // namespace

void fillPresieved(std::uint64_t* words, std::size_t wordCount, std::uint64_t first) {
  PRIMI_ASSERT(first % 2 == 1 && wordCount <= PATTERN_MAX_RUN_WORDS);
  const std::uint64_t start = (first / 2) % PATTERN_PERIOD;  // the bit of `first`
  const std::uint64_t* from = PATTERN.data() + start / 64;
  const unsigned shift = static_cast<unsigned>(start % 64);
  if (shift == 0) {
    for (std::size_t k = 0; k < wordCount; ++k) words[k] = from[k];
  } else {
    for (std::size_t k = 0; k < wordCount; ++k) {
      words[k] = (from[k] >> shift) | (from[k + 1] << (64 - shift));
    }
  }
  // The pattern primes themselves are prime.
  for (const std::uint32_t p : PATTERN_PRIMES) {
    if (p >= first && (p - first) / 2 < 64 * wordCount) {
      const std::uint64_t bit = (p - first) / 2;
      words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
}

}  // namespace primi
