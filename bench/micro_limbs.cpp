// Microbenchmarks of the limb kernels: the schoolbook square and its reduction modulo a real
// candidate, for the three limb widths. Each kernel's result is checked against GMP once before
// it is timed, so a broken kernel is reported instead of measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "candidate_setup.hpp"
#include "limbs/reduce.hpp"
#include "support/limb_oracle.hpp"
#include "support/limb_product.hpp"

namespace {

using primi::DecimalLimbs;
using primi::test::limbsToMpz;
using primi::test::mpzToLimbs;
using namespace primi::bench;

constexpr int WIDTHS[] = {5, 6, 7};
constexpr int FEWEST_LIMBS = 2;
constexpr int MOST_LIMBS = 38;
constexpr int LIMB_STEP = 4;

// The square of a random operand of `limbs` limbs (top limb non-zero), as the power chain and
// the accumulator are squared.
void squareLimbs(benchmark::State& state, int limbs, int width) {
  const double base = limbBaseOf(width);
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(limbs * 10 + width));
  mpz_class limbBase = static_cast<unsigned long>(base);
  mpz_class low;
  mpz_pow_ui(low.get_mpz_t(), limbBase.get_mpz_t(), static_cast<unsigned long>(limbs - 1));
  const mpz_class operandValue = low + random.get_z_range(low * limbBase - low);

  auto operand = std::make_unique<DecimalLimbs>();
  auto work = std::make_unique<DecimalLimbs>();
  const int top = mpzToLimbs(*operand, operandValue, base);
  const int productSlots = 2 * top + 2;

  primi::multiplyLimbs(*work, *operand, *operand, base);
  if (limbsToMpz(*work, base) != operandValue * operandValue) {
    state.SkipWithError("the square differs from GMP's");
    return;
  }
  std::fill_n(work->slots.begin(), productSlots, 0.0);

  for (auto _ : state) {
    primi::multiplyLimbs(*work, *operand, *operand, base);
    benchmark::DoNotOptimize(work->data());
    // The product must start on a zero table; clearing its slots costs a row, not a square.
    std::fill_n(work->slots.begin(), productSlots, 0.0);
    benchmark::ClobberMemory();
  }
  state.counters["limbProducts"] = benchmark::Counter(
      static_cast<double>((top + 1) * (top + 1)), benchmark::Counter::kIsIterationInvariantRate);
}

// The reduction of the square of a value below N, against a prime candidate N of `digits`
// digits in `limbs` limbs, set up by the program's own set-up pass.
void reduceSquare(benchmark::State& state, int limbs, int width, int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(limbs * 10 + width));
  const mpz_class n = primeOfDigits(random, digits);
  auto search = std::make_unique<primi::bench::BenchCandidate>();
  setUpCandidate(*search, n.get_str());
  const primi::DecimalLimbs& candidate = search->limbs.candidate;
  const int cT = candidate.top;
  const double base = search->limbs.limbBase;
  if (search->limbs.limbWidth != width || cT + 1 != limbs) {
    state.SkipWithError("the set-up pass chose another width or limb count");
    return;
  }

  const mpz_class x = random.get_z_range(n);
  auto square = std::make_unique<DecimalLimbs>();
  auto work = std::make_unique<DecimalLimbs>();
  mpzToLimbs(*square, x * x, base);
  // The square's top index as the exponentiation gives it: 2 cT + 1, lowered once when 0.
  int t = 2 * cT + 1;
  if ((*square)[t] == 0) --t;
  square->top = t;

  *work = *square;
  primi::reduceModCandidate(*work, candidate, base);
  const mpz_class reduced = limbsToMpz(*work, base);
  if (reduced % n != (x * x) % n || reduced >= 2 * n) {
    state.SkipWithError("the reduction differs from GMP's remainder");
    return;
  }

  for (auto _ : state) {
    std::copy_n(square->slots.begin(), t + 1, work->slots.begin());
    benchmark::DoNotOptimize(primi::reduceModCandidate(*work, candidate, base));
    benchmark::ClobberMemory();
  }
  state.counters["topLimbDigits"] = digits - cT * width;
}

}  // namespace

int main(int argc, char** argv) {
  for (int width : WIDTHS) {
    for (int limbs = FEWEST_LIMBS; limbs <= MOST_LIMBS; limbs += LIMB_STEP) {
      const std::string size =
          "/width:" + std::to_string(width) + "/limbs:" + std::to_string(limbs);
      benchmark::RegisterBenchmark(("multiplyLimbs_square" + size).c_str(), squareLimbs, limbs,
                                   width);
    }
  }
  for (int width : WIDTHS) {
    for (int limbs = FEWEST_LIMBS; limbs <= MOST_LIMBS; limbs += LIMB_STEP) {
      // Only the limb counts that some admitted candidate really has at this width, with the
      // emptiest and the fullest top limb: a short top limb makes the quotient estimates coarse
      // and costs extra reduction steps.
      const std::vector<int> counts = digitCountsFor(limbs, width);
      if (counts.empty()) continue;
      std::vector<int> chosen = {counts.front()};
      if (counts.back() != counts.front()) chosen.push_back(counts.back());
      for (int digits : chosen) {
        const std::string size = "/width:" + std::to_string(width) +
                                 "/limbs:" + std::to_string(limbs) +
                                 "/digits:" + std::to_string(digits);
        benchmark::RegisterBenchmark(("reduceModCandidate_square" + size).c_str(), reduceSquare,
                                     limbs, width, digits);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
