// Montgomery multiplication modulo the candidate on decimal limbs in doubles: the products of the
// prime test without a serial quotient chain.
#pragma once

#include <array>
#include <cstddef>

#include "limbs/decimal_limbs.hpp"
#include "limbs/kernel_path.hpp"

namespace primi {

// Limbs of a Montgomery operand: the candidate's limbs (at most 36 of the products' 7 digits)
// plus one, and zeros after them for the reads of the vector kernels, up to seven slots beyond
// the last limb.
inline constexpr std::size_t MONTGOMERY_SLOTS = 64;

// A number in Montgomery form: slots 0..limbs-1 of the modulus in use, balanced limbs (each
// within BALANCED_LIMB_BOUND of 0), slots above them 0.
using MontgomeryLimbs = std::array<double, MONTGOMERY_SLOTS>;

// Four copies of N for the vector kernels, copy r holding N(j) in slot
// MODULUS_COPY_PAD + j + r, so that any four limbs of N lie aligned in one of them.
inline constexpr int MODULUS_COPY_PAD = 8;
inline constexpr int MODULUS_COPY_SLOTS = static_cast<int>(MONTGOMERY_SLOTS) + 16;
// -N^-1 mod R in balanced limbs at INVERSE_PAD + j, zeros around them.
inline constexpr int INVERSE_PAD = 8;

// The products' own limbs: 7 decimal digits whatever the candidate's width, the fewest limbs
// (and products) that the column bound allows; the candidate's limbs of 5 or 6 digits are
// regrouped into them on the way in and back on the way out.
inline constexpr int MONTGOMERY_WIDTH = 7;
inline constexpr double MONTGOMERY_BASE = 10000000.0;

// The two bounds that make the products exact and spare them a final subtraction (argued in
// montgomery.cpp); checked builds check both on the inputs and outputs of every product.
// Every limb of an operand or a result is an integer within B/2 + BALANCED_LIMB_SLACK of 0: the
// conversions make limbs within B/2, the two carry rounds of a product add at most the slack.
inline constexpr double BALANCED_LIMB_SLACK = 27;
inline constexpr double BALANCED_LIMB_BOUND = MONTGOMERY_BASE / 2 + BALANCED_LIMB_SLACK;
// L is the fewest limbs with N < MODULUS_FRACTION x R, R = B^L; with operands in (-N, N) every
// result is then in (-N, N) again.
inline constexpr double MODULUS_FRACTION = 0.49;

// The candidate N as the Montgomery products need it, made once per candidate.
struct MontgomeryModulus {
  bool ready = false;     // set up for the current candidate
  int candidateTop = 0;   // N's top index in limbs of B (at least 1)
  int limbs = 0;          // L: R = B^L
  double base = 0;        // B = MONTGOMERY_BASE
  double reciprocal = 0;  // 1/B, rounded
  KernelPath path = KernelPath::Portable;
  MontgomeryLimbs modulus{};  // N in L balanced limbs
  // N four times, shifted (MODULUS_COPY_PAD, MODULUS_COPY_SLOTS), zeros around it.
  alignas(32) std::array<double, 4 * MODULUS_COPY_SLOTS> modulusCopies{};
  // N' = -N^-1 mod R, balanced, at INVERSE_PAD + j, zeros around it.
  alignas(32) std::array<double, MONTGOMERY_SLOTS + 16> inverseCopy{};
  MontgomeryLimbs one{};          // the plain number 1
  DecimalLimbs candidate{};       // N's limbs of B, 0..candidateTop
  DecimalLimbs rModN{};           // R mod N in limbs of B, the form of 1
  DecimalLimbs minusOneForm{};    // (N - 1) R mod N, as residueOf writes it
  int outerWidth = 0;             // the candidate's own limb width
  double outerBase = 0;           // and base
  DecimalLimbs outerCandidate{};  // N in the candidate's own limbs
};

// Sets up mod for the candidate n (limbs of `base` = 10^5, 10^6 or 10^7 in 0..base-1, top at
// least 1 with a top limb of at least 1, N coprime to 10). The path is bestKernelPath() (AVX-512
// runs the AVX2 build); a test may set another one.
void setUpMontgomery(MontgomeryModulus& mod, const DecimalLimbs& n, double base);

// out = a x b / R, congruent modulo N and again in (-N, N) when a and b are. out may alias a or
// b.
void montgomeryMultiply(const MontgomeryModulus& mod, const MontgomeryLimbs& a,
                        const MontgomeryLimbs& b, MontgomeryLimbs& out);

// out = a^2 / R, each cross product formed once and doubled. out may alias a.
void montgomerySquare(const MontgomeryModulus& mod, const MontgomeryLimbs& a, MontgomeryLimbs& out);

// The Montgomery form v R mod N of a value v in 0 .. N-1 in the candidate's limbs.
void toMontgomery(const MontgomeryModulus& mod, const DecimalLimbs& v, MontgomeryLimbs& out);

// Reduces v (the candidate's limbs 0..v.top, every slot above 0) in place to its residue
// 0 .. N-1, with v.top the index of its highest non-zero limb (0 for the value 0).
void reduceToResidue(const MontgomeryModulus& mod, DecimalLimbs& v);

// Writes the residue v mod N of a plain balanced number v in (-N, N) into out, in limbs of B
// (the form of minusOneForm, for comparisons).
void residueOf(const MontgomeryModulus& mod, const MontgomeryLimbs& v, DecimalLimbs& out);

// The residue of the Montgomery form vm, vm / R mod N, in the candidate's limbs, with out.top
// its highest non-zero limb and every slot above 0.
void fromMontgomery(const MontgomeryModulus& mod, const MontgomeryLimbs& vm, DecimalLimbs& out);

}  // namespace primi
