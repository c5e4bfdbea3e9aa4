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

// Writes the decimal digits of a limb into out, padded with leading zeros to at least
// minDigits; reuses out's storage.
void writeLimbDigits(double limb, int minDigits, std::string& out) {
  std::array<char, 24> reversed{};
  int count = 0;
  auto rest = static_cast<long long>(limb);
  do {
    reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  while (count < minDigits) reversed[static_cast<std::size_t>(count++)] = '0';
  out.clear();
  while (count > 0) out.push_back(reversed[static_cast<std::size_t>(--count)]);
}

}  // namespace

void splitCandidateText(LimbTables& tables, std::string_view candidateText) {
  const int n = static_cast<int>(tables.digitCount);
  const int k = static_cast<int>(tables.limbWidth);
  PRIMI_ASSERT(n >= 1 && static_cast<std::size_t>(n) == candidateText.size());
  PRIMI_ASSERT(k >= 5 && k <= 7);

  int top = n / k;
  if (n % k == 0) --top;
  PRIMI_ASSERT(top >= 0 && static_cast<std::size_t>(top) < LIMB_SLOTS);
  tables.candidateTop = top;

  // Full groups of k digits from the right; positions here count from 0.
  for (int i = 0; i < top; ++i) {
    const std::size_t start = static_cast<std::size_t>(n - (i + 1) * k);
    tables.limbTexts[static_cast<std::size_t>(i)].assign(
        candidateText.substr(start, static_cast<std::size_t>(k)));
  }
  // The leftmost 1..k digits make the top group.
  const std::string_view topGroup = candidateText.substr(0, static_cast<std::size_t>(n - top * k));
  tables.limbTexts[static_cast<std::size_t>(top)].assign(topGroup);
  tables.candidate[static_cast<std::size_t>(top)] = groupValue(topGroup);
  for (int i = top - 1; i >= 0; --i) {
    const auto slot = static_cast<std::size_t>(i);
    tables.candidate[slot] = groupValue(tables.limbTexts[slot]);
  }
}

void rebuildCandidateText(LimbTables& tables, std::string& candidateText) {
  const double base = tables.limbBase;
  const int k = static_cast<int>(tables.limbWidth);
  PRIMI_ASSERT(k >= 5 && k <= 7);

  double carry = 0;
  for (int i = 0; i <= tables.candidateTop; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const double t = tables.candidate[slot] + carry;
    PRIMI_ASSERT(t >= 0 && t < 2 * base);
    carry = std::floor(t / base);
    tables.candidate[slot] = t - carry * base;
  }
  PRIMI_ASSERT(carry == 0 || carry == 1);
  if (carry == 1) {
    ++tables.candidateTop;
    PRIMI_ASSERT(static_cast<std::size_t>(tables.candidateTop) < LIMB_SLOTS);
    tables.candidate[static_cast<std::size_t>(tables.candidateTop)] = 1;
  }

  // The top limb keeps its own digits; every lower limb is padded to k digits.
  candidateText.clear();
  for (int i = tables.candidateTop; i >= 0; --i) {
    const auto slot = static_cast<std::size_t>(i);
    writeLimbDigits(tables.candidate[slot], i == tables.candidateTop ? 1 : k,
                    tables.limbTexts[slot]);
    candidateText.append(tables.limbTexts[slot]);
  }
}

}  // namespace primi
