// Conversions between the candidate's decimal text and its limbs.
#include "limbs/candidate_text.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "checks.hpp"

namespace primi {

namespace {

// Numeric value of a group of decimal digits; leading zeros vanish.
double groupValue(std::string_view digits) {
  double value = 0;
  for (char ch : digits) {
    PRIMI_ASSERT(ch >= '0' && ch <= '9');
    value = value * 10 + static_cast<double>(ch - '0');
  }
  return value;
}

// Appends the decimal digits of a limb to out, padded with leading zeros to at least minDigits.
void appendLimbDigits(double limb, int minDigits, std::string& out) {
  std::array<char, 24> reversed{};
  std::size_t count = 0;
  auto rest = static_cast<long long>(limb);
  do {
    reversed[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  while (count < static_cast<std::size_t>(minDigits)) reversed[count++] = '0';
  while (count > 0) out.push_back(reversed[--count]);
}

}  // namespace

void splitCandidateText(DecimalLimbs& candidate, std::string_view candidateText, int limbWidth) {
  const int n = static_cast<int>(candidateText.size());
  const int k = limbWidth;
  PRIMI_ASSERT(n >= 1);
  PRIMI_ASSERT(k >= 5 && k <= 7);

  int top = n / k;
  if (n % k == 0) --top;
  PRIMI_ASSERT(top >= 0 && top < LIMB_SLOTS);
  candidate.top = top;

  // The leftmost 1..k digits make the top group; below it full groups of k digits from the
  // right, group i at the text positions n - (i + 1) k .. n - i k - 1.
  const auto width = static_cast<std::size_t>(k);
  candidate[top] = groupValue(candidateText.substr(0, static_cast<std::size_t>(n - top * k)));
  for (int i = top - 1; i >= 0; --i) {
    candidate[i] =
        groupValue(candidateText.substr(static_cast<std::size_t>(n - (i + 1) * k), width));
  }
}

void carryCandidateLimbs(DecimalLimbs& candidate, double limbBase) {
  const double base = limbBase;
  double carry = 0;
  for (int i = 0; i <= candidate.top; ++i) {
    const double t = candidate[i] + carry;
    PRIMI_ASSERT(t >= 0 && t < 2 * base);
    carry = std::floor(t / base);
    candidate[i] = t - carry * base;
    // The limbs above are below the base already: nothing more changes.
    if (carry == 0) break;
  }
  PRIMI_ASSERT(carry == 0 || carry == 1);
  if (carry == 1) {
    ++candidate.top;
    candidate[candidate.top] = 1;
  }
}

void writeCandidateText(std::string& candidateText, const DecimalLimbs& candidate, int limbWidth) {
  const int k = limbWidth;
  PRIMI_ASSERT(k >= 5 && k <= 7);
  // The top limb keeps its own digits; every lower limb is padded to k digits.
  candidateText.clear();
  for (int i = candidate.top; i >= 0; --i) {
    appendLimbDigits(candidate[i], i == candidate.top ? 1 : k, candidateText);
  }
}

int candidateDigitCount(const DecimalLimbs& candidate, int limbWidth) {
  int digits = 1;
  for (double rest = candidate[candidate.top]; rest >= 10; rest = std::floor(rest / 10)) {
    ++digits;
  }
  return candidate.top * limbWidth + digits;
}

void rebuildCandidateText(std::string& candidateText, DecimalLimbs& candidate, int limbWidth,
                          double limbBase) {
  carryCandidateLimbs(candidate, limbBase);
  writeCandidateText(candidateText, candidate, limbWidth);
}

}  // namespace primi
