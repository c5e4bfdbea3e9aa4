// The sieve's residues at the start of a list against the first algorithm (the reference in
// support/) and against GMP, on every path the processor runs: every digit count, every limb
// width, limbs at their extremes, primes up to the table's last, ranges of any alignment.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "largesearch/residue_kernel.hpp"
#include "largesearch/small_factor_sieve.hpp"
#include "limbs/montgomery.hpp"
#include "smallprimes/small_primes.hpp"
#include "support/limb_oracle.hpp"
#include "support/reference_sieve_residues.hpp"

namespace primi {
namespace {

std::vector<KernelPath> pathsHere() {
  std::vector<KernelPath> paths = runnableKernelPaths();
  return paths;
}

const char* nameOf(KernelPath path) {
  return kernelPathName(path);
}

// The first index that breaks 2m + (n mod p) = 0 (mod p) with m < p, by GMP; -1 when none.
int wrongIndex(const mpz_class& n, const std::uint32_t* primes, const std::uint32_t* index,
               int count) {
  for (int k = 0; k < count; ++k) {
    const std::uint64_t p = primes[k];
    const std::uint64_t r = mpz_fdiv_ui(n.get_mpz_t(), static_cast<unsigned long>(p));
    if (index[k] >= p || (r + 2 * std::uint64_t{index[k]}) % p != 0) return k;
  }
  return -1;
}

// The shapes of a candidate of `digits` digits, odd.
enum class Shape { random, nines, powerOfTen, alternating };
constexpr Shape SHAPES[] = {Shape::random, Shape::nines, Shape::powerOfTen, Shape::alternating};

mpz_class candidateOf(std::mt19937_64& rng, Shape shape, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (shape) {
      case Shape::random:
        text[i] = static_cast<char>('0' + rng() % 10);
        break;
      case Shape::nines:  // every limb at its largest, 10^w - 1, whatever the width
        text[i] = '9';
        break;
      case Shape::powerOfTen:  // 10^(digits - 1) + 1: limbs of 0 between
        break;
      case Shape::alternating:  // limbs at 0 and at 10^w - 1 in runs
        text[i] = (i / 5) % 2 == 0 ? '9' : '0';
        break;
    }
  }
  if (text[0] == '0') text[0] = '1';
  text.back() = static_cast<char>('1' + 2 * (rng() % 5));
  if (shape == Shape::nines) text.back() = '9';
  if (shape == Shape::powerOfTen) text.back() = '1';
  return mpz_class(text);
}

struct Sieve {
  std::unique_ptr<SmallFactorSieve> fast = std::make_unique<SmallFactorSieve>();
  std::unique_ptr<SmallFactorSieve> reference = std::make_unique<SmallFactorSieve>();
};

// The limb base of each width: one test each, so that they run side by side.
class EveryDigitCount : public testing::TestWithParam<double> {};

TEST_P(EveryDigitCount, AgreesWithTheReferenceAndGmp) {
  // Every width for every digit count, though the program picks one, so that each width meets
  // every position of the top limb in its group. The table's first primes (where x / p is
  // largest) and its last ones (near 2^20, where r times a power is), as two ranges that start
  // and end inside a vector; the whole table takes the same code and is checked below.
  const double base = GetParam();
  const SmallPrimeTable& table = smallPrimeTable();
  const int count = static_cast<int>(table.primes().size());
  const std::pair<int, int> ranges[] = {{0, 3001}, {count - 2999, count}};
  std::mt19937_64 rng(2026);
  Sieve sieve;
  DecimalLimbs candidate{};
  for (int digits = 13; digits <= MAX_START_DIGITS + 1; ++digits) {
    for (const Shape shape : SHAPES) {
      const mpz_class n = candidateOf(rng, shape, digits);
      test::mpzToLimbs(candidate, n, base);
      prepareSieve(*sieve.reference, table, SMALL_PRIME_BOUND, candidate, base);
      for (const KernelPath path : pathsHere()) {
        prepareSieve(*sieve.fast, table, SMALL_PRIME_BOUND, candidate, base);
        sieve.fast->path = path;
        for (const auto& [first, end] : ranges) {
          test::referenceTakeResidues(*sieve.reference, candidate, base, first, end);
          takeResidues(*sieve.fast, candidate, base, first, end);
          const std::vector<std::uint32_t> expected(sieve.reference->nextMultiple.get() + first,
                                                    sieve.reference->nextMultiple.get() + end);
          const std::vector<std::uint32_t> got(sieve.fast->nextMultiple.get() + first,
                                               sieve.fast->nextMultiple.get() + end);
          ASSERT_EQ(got, expected) << nameOf(path) << " path, base " << base << ", n = " << n;
          ASSERT_EQ(wrongIndex(n, table.primes().data() + first, got.data(), end - first), -1) << n;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SieveResidues, EveryDigitCount, testing::Values(1e5, 1e6, 1e7),
                         [](const testing::TestParamInfo<double>& info) {
                           return "base" + std::to_string(static_cast<long>(info.param));
                         });

TEST(SieveResidues, NumbersNearThePrimesAndTheBound) {
  // Straight to the kernel, also with numbers the sieve never gets (below the bound, one
  // limb): multiples of the table's largest primes and their neighbours, the bound and just
  // above it, and products of two primes near 2^20.
  const SmallPrimeTable& table = smallPrimeTable();
  const std::uint32_t* primes = table.primes().data();
  const int count = static_cast<int>(table.primes().size());
  ASSERT_EQ(primes[count - 1], 1048573u);
  std::vector<mpz_class> numbers = {1,
                                    2,
                                    3,
                                    1048573,
                                    1048575,
                                    1048576,
                                    1048577,
                                    1048579,
                                    9999999,
                                    10000001,
                                    mpz_class(1048573) * 1048571};
  for (const long delta : {-2L, -1L, 1L, 2L}) {
    numbers.push_back(mpz_class(1048573) * 1048571 * 1048559 + delta);
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 249);
    numbers.push_back(big - big % 1048573 + 1048573 + delta);  // 250 digits
  }
  std::vector<std::uint32_t> index(static_cast<std::size_t>(count));
  DecimalLimbs limbs{};
  for (const mpz_class& n : numbers) {
    for (const double base : {1e5, 1e6, 1e7}) {
      test::mpzToLimbs(limbs, n, base);
      for (const KernelPath path : pathsHere()) {
        firstMultipleIndexes(path, limbs, base, primes, count, index.data());
        const int wrong = wrongIndex(n, primes, index.data(), count);
        ASSERT_EQ(wrong, -1) << nameOf(path) << " path, base " << base << ", n = " << n
                             << ", prime " << primes[wrong] << ": " << index[wrong];
      }
    }
  }
}

TEST(SieveResidues, RangesOfAnyAlignmentWriteOnlyTheirOwnEntries) {
  // As the workers take them: ranges that begin and end anywhere (within a vector, a block,
  // at the table's end) write their entries and leave the others as they were; the whole table
  // against the reference and GMP.
  const SmallPrimeTable& table = smallPrimeTable();
  const int count = static_cast<int>(table.primes().size());
  DecimalLimbs candidate{};
  const mpz_class n("735715984872104368961287772391637485910836248751029384756102938475610293847");
  for (const double base : {1e5, 1e6, 1e7}) {
    test::mpzToLimbs(candidate, n, base);
    Sieve sieve;
    prepareSieve(*sieve.reference, table, SMALL_PRIME_BOUND, candidate, base);
    test::referenceTakeResidues(*sieve.reference, candidate, base, 0, count);
    ASSERT_EQ(wrongIndex(n, table.primes().data(), sieve.reference->nextMultiple.get(), count), -1);
    for (const KernelPath path : pathsHere()) {
      prepareSieve(*sieve.fast, table, SMALL_PRIME_BOUND, candidate, base);
      sieve.fast->path = path;
      constexpr std::uint32_t UNTOUCHED = 0xFFFFFFFF;
      for (int k = 0; k < count; ++k) {
        sieve.fast->nextMultiple[static_cast<std::size_t>(k)] = UNTOUCHED;
      }
      int written = 0;
      for (const int end : {1, 3, 4, 5, 255, 256, 257, 1000, 2048, 4099, count - 1, count}) {
        takeResidues(*sieve.fast, candidate, base, written, end);
        for (int k = 0; k < count; ++k) {
          const std::uint32_t entry = sieve.fast->nextMultiple[static_cast<std::size_t>(k)];
          ASSERT_EQ(entry, k < end ? sieve.reference->nextMultiple[static_cast<std::size_t>(k)]
                                   : UNTOUCHED)
              << nameOf(path) << " path, entry " << k << " after the range " << written << " .. "
              << end;
        }
        written = end;
      }
    }
  }
}

}  // namespace
}  // namespace primi
