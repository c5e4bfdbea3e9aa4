#!/usr/bin/env python3
"""Writes src/smallprimes/small_prime_list.cpp: the odd primes below 2^20, compiled into the
program so that no run sieves them. The source holds each prime after 3 as one character, its
gap to the prime before it halved plus 34 (gaps run from 2 to 114 below 2^20, so the characters
run from '#' to '[', none of them a quote or a backslash); the compiler decodes them.

    python3 tools/make_small_prime_list.py > src/smallprimes/small_prime_list.cpp
"""

import sys

BOUND = 1 << 20
OFFSET = 34
PER_LINE = 90


def odd_primes_below(bound):
    composite = bytearray(bound)
    for p in range(3, int(bound**0.5) + 1, 2):
        if not composite[p]:
            composite[p * p :: 2 * p] = b"\x01" * len(range(p * p, bound, 2 * p))
    return [n for n in range(3, bound, 2) if not composite[n]]


def main():
    primes = odd_primes_below(BOUND)
    gaps = "".join(chr((b - a) // 2 + OFFSET) for a, b in zip(primes, primes[1:]))
    assert all(c not in '"\\' for c in gaps) and min(gaps) >= "#" and max(gaps) <= "["
    out = sys.stdout
    out.write("// The odd primes below 2^20, written by tools/make_small_prime_list.py (do not edit).\n")
    out.write('#include "smallprimes/small_prime_list.hpp"\n\nnamespace primi {\n\nnamespace {\n\n')
    out.write("// From 3 on, each prime is the one before it plus twice (its character - 34).\n")
    out.write("constexpr char GAPS[] =\n")
    lines = [gaps[i : i + PER_LINE] for i in range(0, len(gaps), PER_LINE)]
    out.write("\n".join('    "%s"' % line for line in lines))
    out.write(";\n\n")
    out.write("""constexpr std::array<std::uint32_t, SMALL_PRIME_COUNT> decode() {
  static_assert(sizeof GAPS == SMALL_PRIME_COUNT);
  std::array<std::uint32_t, SMALL_PRIME_COUNT> primes{};
  primes[0] = 3;
  for (std::size_t i = 1; i < SMALL_PRIME_COUNT; ++i) {
    primes[i] = primes[i - 1] + 2 * static_cast<std::uint32_t>(GAPS[i - 1] - 34);
  }
  return primes;
}

}  // namespace

// Decoded by the compiler: the program holds the primes themselves in its read-only data.
constinit const std::array<std::uint32_t, SMALL_PRIME_COUNT> COMPILED_SMALL_PRIMES = decode();

}  // namespace primi
""")
    sys.stderr.write("%d primes, %d gaps, last %d\n" % (len(primes), len(gaps), primes[-1]))


if __name__ == "__main__":
    main()
