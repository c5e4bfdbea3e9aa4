// Fuzz target: arbitrary bytes as one answer line, read as a text answer, as a number answer and
// by leadingNumberValue. Each reading is compared with a small model of the reading rules built
// on strtod, the screen must hold exactly the prompt, the echo and (for a refusal) "Redo from
// start", and an accepted number must read back to itself and to its 16-digit rounding.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/answer_reader.hpp"
#include "console/console.hpp"
#include "console/format_number.hpp"
#include "console/leading_number.hpp"
#include "limits.hpp"
#include "support/scripted_console.hpp"

namespace {

constexpr std::string_view TEXT_PROMPT = "introduci il numero iniziale N : ";
constexpr std::string_view NUMBER_PROMPT = "quanti PRIMI a partire da N vuoi? ";

[[noreturn]] void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "answer reader: %s\nline (%zu bytes):", what, line.size());
  for (const char c : line) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

bool sameDouble(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool isAnswerSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool onlySeparators(std::string_view s) {
  for (const char c : s) {
    if (!isAnswerSeparator(c)) return false;
  }
  return true;
}

// The text answer by the reading rules: leading blanks, tabs and line feeds skipped; a quoted
// answer up to the next quote or the end; else up to the first comma, final blanks removed;
// refused when anything but blanks, tabs and line feeds is left.
std::optional<std::string> modelTextAnswer(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isAnswerSeparator(line[i])) ++i;
  std::string_view answer;
  std::string_view rest;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    answer = line.substr(i + 1,
                         close == std::string_view::npos ? std::string_view::npos : close - i - 1);
    rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
  } else {
    const std::size_t comma = line.find(',', i);
    answer = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma);
    while (!answer.empty() && answer.back() == ' ') answer.remove_suffix(1);
  }
  if (!onlySeparators(rest)) return std::nullopt;
  return std::string(answer);
}

struct ModelNumber {
  double value = 0;
  bool overflow = false;
  bool wholeLine = false;  // nothing but blanks, tabs, line feeds and CRs after the number
};

// The leading number by the reading rules, with glibc's strtod doing the rounding: blanks,
// tabs, line feeds and CRs are dropped wherever they stand, then sign, digits with one point,
// and after a digit an exponent letter E or D with an optional sign and digits.
ModelNumber modelNumber(std::string_view line) {
  std::string packed;
  for (const char c : line) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') packed += c;
  }
  std::size_t i = 0;
  std::string number;
  if (i < packed.size() && (packed[i] == '+' || packed[i] == '-')) number += packed[i++];
  bool point = false;
  bool digit = false;
  while (i < packed.size()) {
    const char c = packed[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
    ++i;
  }
  ModelNumber model;
  if (digit && i < packed.size() &&
      (packed[i] == 'e' || packed[i] == 'E' || packed[i] == 'd' || packed[i] == 'D')) {
    ++i;
    std::string exponent = "e";
    if (i < packed.size() && (packed[i] == '+' || packed[i] == '-')) exponent += packed[i++];
    bool exponentDigit = false;
    while (i < packed.size() && packed[i] >= '0' && packed[i] <= '9') {
      exponent += packed[i++];
      exponentDigit = true;
    }
    if (exponentDigit) number += exponent;
  }
  model.wholeLine = i == packed.size();
  if (!digit) {
    model.value = !number.empty() && number[0] == '-' ? -0.0 : 0.0;
    return model;
  }
  errno = 0;
  model.value = std::strtod(number.c_str(), nullptr);
  model.overflow = errno == ERANGE && std::isinf(model.value);
  return model;
}

// The echo of an answer written from `column` with the console's wrap, and its line end.
std::string echoed(std::string_view line, int column) {
  std::string out;
  int fill = column;
  for (const char c : line) {
    if (fill == primi::CONSOLE_WIDTH) {
      out += '\n';
      fill = 0;
    }
    out += c;
    ++fill;
  }
  return out + '\n';
}

std::string promptOf(std::string_view prompt, bool askMark) {
  return std::string(prompt) + (askMark ? "? " : "");
}

// What the screen shows for one read line: the prompt and the echo; for a refusal then the
// refusal's lines and the prompt again, which the end of input closes with a line end.
std::string expectedScreen(std::string_view prompt, std::string_view line, bool accepted,
                           bool overflow) {
  std::string screen(prompt);
  screen += echoed(line, static_cast<int>(prompt.size()));
  if (accepted) return screen;
  screen += overflow ? "\nOverflow\nRedo from start\n" : "\nRedo from start\n";
  return screen + std::string(prompt) + '\n';
}

void checkLinesFit(const std::string& screen, std::string_view line) {
  std::size_t start = 0;
  while (start <= screen.size()) {
    std::size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    if (end - start > static_cast<std::size_t>(primi::CONSOLE_WIDTH)) {
      fail("a screen line is longer than 80 characters", line);
    }
    start = end + 1;
  }
}

void checkTextAnswer(std::string_view line) {
  primi::test::ScriptedConsole io;
  io.line(std::string(line)).endOfInput();
  primi::Console console(io);
  const std::optional<std::string> answer = console.askText(TEXT_PROMPT, primi::PromptMark::None);
  const std::optional<std::string> model = modelTextAnswer(line);
  if (answer.has_value() != model.has_value()) fail("askText accepts differently", line);
  if (answer && *answer != *model) fail("askText returns another answer", line);
  if (!answer && !console.ended()) fail("askText gave up without the end of input", line);
  if (io.screen() != expectedScreen(TEXT_PROMPT, line, answer.has_value(), false)) {
    fail("askText screen differs", line);
  }
  checkLinesFit(io.screen(), line);
}

// The 16-digit rounding of the console's number format reads back to the correctly rounded
// 16-digit value; on an exact tie either neighbour is taken.
void checkFormatted(double value, std::string_view line) {
  const std::string text = primi::formatNumber(value);
  std::string readable = text;
  for (char& c : readable) {
    if (c == 'D') c = 'E';
  }
  const std::optional<double> back = primi::leadingNumberValue(readable);
  char nearest[64];
  std::snprintf(nearest, sizeof nearest, "%.15e", value);
  const double rounded = std::strtod(nearest, nullptr);
  // Near the largest double the 16-digit rounding itself lies beyond the range.
  if (std::isinf(rounded)) {
    if (back) fail("formatNumber's rounding beyond the range reads back", line);
    return;
  }
  if (!back) fail("formatNumber gives a text beyond the range of a double", line);
  if (sameDouble(std::fabs(*back), std::fabs(rounded))) return;
  // A tie: the exact decimal value has a 5 in the 17th place and nothing after it.
  static char exact[1200];
  std::snprintf(exact, sizeof exact, "%.1100e", std::fabs(value));
  std::string_view digits(exact);
  digits = digits.substr(0, digits.find('e'));
  const bool tie = digits.size() > 17 && digits[17] == '5' &&
                   digits.find_first_not_of('0', 18) == std::string_view::npos;
  if (!tie) fail("formatNumber does not round to the nearest 16-digit value", line);
}

void checkNumberAnswer(std::string_view line) {
  primi::test::ScriptedConsole io;
  io.line(std::string(line)).endOfInput();
  primi::Console console(io);
  const std::optional<double> answer =
      console.askNumber(NUMBER_PROMPT, primi::PromptMark::Question);
  const ModelNumber model = modelNumber(line);
  const bool modelAccepts = model.wholeLine && !model.overflow;
  if (answer.has_value() != modelAccepts) fail("askNumber accepts differently", line);
  if (io.screen() != expectedScreen(promptOf(NUMBER_PROMPT, true), line, answer.has_value(),
                                    model.wholeLine && model.overflow)) {
    fail("askNumber screen differs", line);
  }
  checkLinesFit(io.screen(), line);
  if (!answer) return;
  if (!sameDouble(*answer, model.value)) fail("askNumber reads another value", line);
  // Seventeen significant digits identify a double: the reader must give it back unchanged.
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", *answer);
  const std::optional<double> back = primi::leadingNumberValue(text);
  if (!back || !sameDouble(*back, *answer)) fail("an accepted number does not re-read", line);
  checkFormatted(*answer, line);
}

void checkLeadingNumber(std::string_view line) {
  const std::optional<double> value = primi::leadingNumberValue(line);
  const ModelNumber model = modelNumber(line);
  if (value.has_value() == model.overflow) fail("leadingNumberValue overflows differently", line);
  if (value && !sameDouble(*value, model.value)) fail("leadingNumberValue differs", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The line reader keeps the first INPUT_LINE_MAX characters of a line.
  const std::string_view line(reinterpret_cast<const char*>(data),
                              size < primi::INPUT_LINE_MAX ? size : primi::INPUT_LINE_MAX);
  checkTextAnswer(line);
  checkNumberAnswer(line);
  checkLeadingNumber(line);
  return 0;
}
