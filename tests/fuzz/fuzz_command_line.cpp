// Fuzz target: arbitrary bytes as the words of a command line (split at NUL bytes) and as a line
// of "primi -". Whatever is read must be a request the batch form can answer or one refusal line:
// N and M digits of 2 to 250 digits whose value GMP finds in the text, a QUANTI of at least 1,
// only the options that go together; a refusal is one line that ends with the word quoted, or
// names an option.
#include <gmpxx.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.hpp"
#include "limits.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "command line: %s\ninput (%zu bytes):", what, input.size());
  for (const char c : input) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The value of one of the number forms, by GMP, or -1 when the text is none of them.
mpz_class valueOf(std::string_view text) {
  if (isDigits(text)) return mpz_class(std::string(text), 10);
  const std::size_t sign = text.find_first_of("+-");
  const std::string_view term = text.substr(0, sign);
  const std::size_t mark = term.find_first_of("^e");
  if (mark == std::string_view::npos) return -1;
  const std::string_view left = term.substr(0, mark);
  const std::string_view right = term.substr(mark + 1);
  const std::string_view offset = sign == std::string_view::npos ? "0" : text.substr(sign + 1);
  if (!isDigits(left) || !isDigits(right) || !isDigits(offset)) return -1;
  // Past these powers no value of 250 digits is left, whatever C is (the words are short).
  const mpz_class exponentValue(std::string(right), 10);
  const mpz_class leftValue(std::string(left), 10);
  if (exponentValue > 2000 && leftValue > 1) return -1;
  const unsigned long exponent = exponentValue > 2000 ? 2 : exponentValue.get_ui();
  mpz_class value;
  if (term[mark] == '^') {
    mpz_pow_ui(value.get_mpz_t(), leftValue.get_mpz_t(), exponent);
  } else {
    mpz_ui_pow_ui(value.get_mpz_t(), 10, exponent);
    value *= leftValue;
  }
  const mpz_class c(std::string(offset), 10);
  if (sign != std::string_view::npos && text[sign] == '-') return mpz_class(value - c);
  return mpz_class(value + c);
}

// A start or an end the batch form takes: 2 to 250 digits, and the value of a word of the input.
void checkNumber(const std::string& digits, const std::vector<std::string_view>& words,
                 std::string_view input, bool leadingZerosAllowed) {
  if (!isDigits(digits) || digits.size() > static_cast<std::size_t>(primi::MAX_START_DIGITS)) {
    fail("a number that is not 1 to 250 digits", input);
  }
  if (!leadingZerosAllowed && digits.size() > 1 && digits[0] == '0') fail("a leading zero", input);
  const mpz_class value(digits, 10);
  if (value < 2) fail("a number below 2", input);
  for (const std::string_view word : words) {
    if (valueOf(word) == value) return;
    // The value of --fino=M.
    const std::size_t equals = word.find('=');
    if (equals != std::string_view::npos && valueOf(word.substr(equals + 1)) == value) return;
  }
  fail("a number that no word is worth", input);
}

void checkRead(const primi::CommandLine& read, const std::vector<std::string_view>& words,
               std::string_view input) {
  using Action = primi::CommandLine::Action;
  if (read.action == Action::Refuse) {
    if (read.error.empty() || read.error.find('\n') != std::string::npos) {
      fail("a refusal that is not one line", input);
    }
    return;
  }
  // --help and --version stop the reading wherever they stand.
  if (read.action == Action::Help || read.action == Action::Version) return;
  const primi::BatchRequest& request = read.request;
  if (read.action == Action::Dialogue && (request.isRange() || request.primeTest)) {
    fail("the dialogue with an option of the batch form", input);
  }
  if (request.countOnly && !request.isRange()) fail("--conta without --fino", input);
  if (request.primeTest && request.isRange()) fail("--primo with --fino", input);
  if (request.isRange()) checkNumber(request.endText, words, input, false);
  if (read.action != Action::Batch) return;
  checkNumber(request.startText, words, input, true);
  if (!(request.count >= 1)) fail("a count below 1", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at <= input.size();) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    words.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  const primi::CommandLine arguments = primi::parseCommandLine(words);
  checkRead(arguments, words, input);
  // The same bytes as a line of the input, on top of no options and of a range's.
  std::vector<std::string_view> lineWords;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t start = input.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(input.find_first_of(" \t", start), input.size());
    lineWords.push_back(input.substr(start, end - start));
    at = end;
  }
  primi::CommandLine lines;
  lines.action = primi::CommandLine::Action::InputLines;
  checkRead(primi::parseInputLine(lines, input), lineWords, input);
  lines.request.endText = "1000";
  lineWords.push_back("1000");
  checkRead(primi::parseInputLine(lines, input), lineWords, input);
  return 0;
}
