// GMP's mpz_powm alone, witness^d mod N for a prime N of each digit count of micro_lanes: built
// against the system GMP and, as micro_powm_tuned, against a GMP built for the host, so that the
// two columns come from the same code and operands.
#include <benchmark/benchmark.h>

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace {

constexpr int DIGIT_COUNTS[] = {13, 14, 25, 50, 100, 150, 200, 250};
constexpr int WITNESSES = 8;

struct Operands {
  mpz_class n;
  mpz_class d;
  mpz_class witness[WITNESSES];
};

// The first prime of micro_lanes (the generator seeded by the digit count), and witnesses below
// 10^14 drawn after it.
Operands operandsOf(int digits) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(static_cast<unsigned long>(digits));
  mpz_class low;
  mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  Operands o;
  do {
    const mpz_class start = low + random.get_z_range(9 * low);
    mpz_nextprime(o.n.get_mpz_t(), start.get_mpz_t());
  } while (mpz_sizeinbase(o.n.get_mpz_t(), 10) != static_cast<std::size_t>(digits));
  o.d = o.n - 1;
  mpz_fdiv_q_2exp(o.d.get_mpz_t(), o.d.get_mpz_t(), mpz_scan1(o.d.get_mpz_t(), 0));
  for (mpz_class& w : o.witness) w = 2 + random.get_z_range(mpz_class("99999999999998"));
  return o;
}

void powm(benchmark::State& state, int digits) {
  const Operands o = operandsOf(digits);
  mpz_class x;
  for (auto _ : state) {
    for (const mpz_class& w : o.witness) {
      mpz_powm(x.get_mpz_t(), w.get_mpz_t(), o.d.get_mpz_t(), o.n.get_mpz_t());
      benchmark::DoNotOptimize(x.get_mpz_t());
    }
  }
  state.counters["per_power"] = benchmark::Counter(
      WITNESSES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string version = gmp_version;
  for (int digits : DIGIT_COUNTS) {
    benchmark::RegisterBenchmark(
        ("mpz_powm_gmp" + version + "/digits:" + std::to_string(digits)).c_str(), powm, digits)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
