// Schoolbook arithmetic on decimal digit text, a digit at a time: the operands are a few hundred
// digits at most and are read once per command line.
#include "dialogue/decimal_text.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace primi {

namespace {

// Positions past the left end read as 0, so the loops below can take operands of different lengths
// without padding: in "407", position 0 gives 7 and position 3 gives 0.
int digitAt(std::string_view text, std::size_t fromRight) {
  return fromRight < text.size() ? text[text.size() - 1 - fromRight] - '0' : 0;
}

// Digits least significant first back to text.
std::string fromReversed(std::vector<int>& digits) {
  std::string text;
  text.reserve(digits.size());
  for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    text.push_back(static_cast<char>('0' + *it));
  return withoutLeadingZeros(text);
}

}  // namespace

std::string withoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

int compareDecimal(std::string_view a, std::string_view b) {
  // For a text of zeros only the search gives npos, which min turns into the full size: the text
  // becomes empty and so compares as the shortest.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // With equal lengths and no leading zeros, character order is numeric order.
  return a.compare(b);
}

std::string addDecimal(std::string_view a, std::string_view b) {
  // One place more than the longer operand holds the last carry, as in 99 + 1 = 100; unused, it is
  // a leading zero that fromReversed drops.
  const std::size_t length = std::max(a.size(), b.size()) + 1;
  std::vector<int> sum(length);
  int carry = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int digit = digitAt(a, i) + digitAt(b, i) + carry;
    sum[i] = digit % 10;
    carry = digit / 10;
  }
  return fromReversed(sum);
}

std::optional<std::string> subtractDecimal(std::string_view a, std::string_view b) {
  // From here a >= b, so no borrow is left after the top digit, and any digits b has beyond a's
  // length are zeros.
  if (compareDecimal(a, b) < 0) return std::nullopt;
  std::vector<int> difference(a.size());
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int digit = digitAt(a, i) - digitAt(b, i) - borrow;
    // For 3 - 8 the digit is -5: 5 is stored and 1 is borrowed from the next place.
    borrow = digit < 0 ? 1 : 0;
    difference[i] = digit + 10 * borrow;
  }
  return fromReversed(difference);
}

std::string multiplyDecimal(std::string_view a, std::string_view b) {
  std::vector<int> product(a.size() + b.size() + 1);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int left = digitAt(a, i);
    if (left == 0) continue;
    int carry = 0;
    std::size_t j = 0;
    for (; j < b.size(); ++j) {
      // At most 9 + 81 + 8 = 98, so the carry stays a single digit.
      const int digit = product[i + j] + left * digitAt(b, j) + carry;
      product[i + j] = digit % 10;
      carry = digit / 10;
    }
    // j goes on from b.size(), so the row's last carry lands just above its top digit.
    for (; carry != 0; ++j) {
      const int digit = product[i + j] + carry;
      product[i + j] = digit % 10;
      carry = digit / 10;
    }
  }
  return fromReversed(product);
}

}  // namespace primi
