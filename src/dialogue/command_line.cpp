// Options and operands by hand: the table of options, the rules of N, M and QUANTI, the texts.
#include "dialogue/command_line.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/leading_number.hpp"
#include "dialogue/decimal_text.hpp"
#include "dialogue/number_expression.hpp"
#include "limits.hpp"
#include "texts/command_line_texts.hpp"
#include "texts/editor_key_texts.hpp"

#ifndef PRIMI_VERSION
#error "PRIMI_VERSION comes from project(VERSION ...) in CMakeLists.txt"
#endif

namespace primi {

namespace {

// Where the words come from: the arguments are in the locale's charset, so only their ASCII is
// shown as it is; a line of the input has been read into CP850 like every text of the program.
enum class Source { Arguments, InputLine };

// A word the user wrote, as an error line shows it: between apostrophes, with a backslash
// before an apostrophe or a backslash, and control bytes (and, from the arguments, bytes
// outside ASCII) as C escapes, so that a blank, an empty word or a line end can be seen.
std::string quoted(std::string_view word, Source source) {
  std::string out = "'";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n' || c == '\t' || c == '\r') {
      out += '\\';
      out += c == '\n' ? 'n' : c == '\t' ? 't' : 'r';
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && source == Source::Arguments)) {
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

// The words in hand and where they come from, which decides their quoting.
struct Words {
  std::span<const std::string_view> words;
  Source source;
};

// The text of a refusal of a word, which follows it quoted; empty when the word is taken.
using Refusal = std::string_view;

std::string refusal(Refusal text, std::string_view word, Source source) {
  return std::string(text) + quoted(word, source);
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

Refusal askHelp(CommandLine& command, std::string_view) {
  command.action = CommandLine::Action::Help;
  return {};
}

Refusal askVersion(CommandLine& command, std::string_view) {
  command.action = CommandLine::Action::Version;
  return {};
}

// --threads T: T from 1 to MAX_THREADS in digits.
Refusal takeThreads(CommandLine& command, std::string_view value) {
  const std::optional<double> count = isDigits(value) ? leadingNumberValue(value) : std::nullopt;
  if (!count || *count < 1 || *count > static_cast<double>(MAX_THREADS)) return THREADS_NOT_WHOLE;
  command.threads = static_cast<std::size_t>(*count);
  return {};
}

// The refusals of a start and of an end.
struct NumberTexts {
  Refusal notWhole;
  Refusal belowTwo;
};
constexpr NumberTexts START_TEXTS{START_NOT_WHOLE, START_BELOW_TWO};
constexpr NumberTexts END_TEXTS{END_NOT_WHOLE, END_BELOW_TWO};

// A start or an end: digits (leading zeros allowed) or an expression, at most MAX_START_DIGITS
// digits as written or as its value, a value of at least 2. Leaves the digits in `digits`.
Refusal checkNumber(std::string_view text, const NumberTexts& texts, std::string& digits) {
  ExpressionValue value = readNumberExpression(text);
  if (value.kind == ExpressionValue::Kind::BelowZero) return texts.belowTwo;
  if (value.kind != ExpressionValue::Kind::Value ||
      value.digits.size() > static_cast<std::size_t>(MAX_START_DIGITS)) {
    return texts.notWhole;
  }
  if (leadingNumberValue(value.digits).value_or(0) < 2) return texts.belowTwo;
  digits = std::move(value.digits);
  return {};
}

Refusal takeRangeEnd(CommandLine& command, std::string_view value) {
  std::string digits;
  const Refusal refused = checkNumber(value, END_TEXTS, digits);
  if (refused.empty()) command.request.endText = withoutLeadingZeros(digits);
  return refused;
}

Refusal askCountOnly(CommandLine& command, std::string_view) {
  command.request.countOnly = true;
  return {};
}

Refusal askPrimeTest(CommandLine& command, std::string_view) {
  command.request.primeTest = true;
  return {};
}

// QUANTI: a whole number of at least 1 in digits, within the range of a double. Past 2^53 the
// count is rounded, which asks as much as an endless list.
Refusal checkCount(std::string_view text, double& count) {
  if (!isDigits(text) || withoutLeadingZeros(text) == "0") return COUNT_NOT_WHOLE;
  const std::optional<double> value = leadingNumberValue(text);
  if (!value) return COUNT_TOO_LARGE;
  count = *value;
  return {};
}

// Starts from a fresh CommandLine, so settings already taken are dropped: "--threads 4 --bogus"
// comes back with threads at 0.
CommandLine refuse(std::string error) {
  CommandLine command;
  command.action = CommandLine::Action::Refuse;
  command.error = std::move(error);
  return command;
}

// An option word: a dash and more, but not a dash and a digit (a negative number).
bool isOptionWord(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// The option a long name names: the one of that name, else the only one whose name starts so.
// Null, with `ambiguous` set when more than one start so.
const OptionSpec* findLong(std::string_view name, bool& ambiguous) {
  const OptionSpec* found = nullptr;
  ambiguous = false;
  for (const OptionSpec& option : OPTIONS) {
    if (option.longName == name) {
      ambiguous = false;
      return &option;
    }
    if (!name.empty() && option.longName.starts_with(name)) {
      ambiguous = found != nullptr;
      found = &option;
    }
  }
  return ambiguous ? nullptr : found;
}

const OptionSpec* findShort(char name) {
  for (const OptionSpec& option : OPTIONS) {
    // Options without a short form store '\0', which must never count as a match.
    if (option.shortName != '\0' && option.shortName == name) return &option;
  }
  return nullptr;
}

// An option word read: the option, and its value when the word holds one.
struct OptionWord {
  const OptionSpec* option = nullptr;
  std::optional<std::string_view> value;
  std::string error;
};

// --name, --name=value, -x, -xvalue (the value of -x from the next word is taken by the caller).
OptionWord readOptionWord(std::string_view word, Source source) {
  OptionWord read;
  if (word.starts_with("--")) {
    std::string_view name = word.substr(2);
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      read.value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    bool ambiguous = false;
    read.option = findLong(name, ambiguous);
    if (ambiguous) read.error = refusal(AMBIGUOUS_OPTION, word, source);
  } else {
    read.option = findShort(word[1]);
    if (read.option != nullptr && word.size() > 2) {
      if (read.option->valueName.empty())
        read.option = nullptr;  // no grouping of flags
      else
        read.value = word.substr(2);
    }
  }
  if (read.option == nullptr && read.error.empty()) {
    read.error = refusal(UNKNOWN_OPTION, word, source);
  }
  return read;
}

// Takes the option of words[i], and its value from words[i + 1] when it needs one there.
std::string takeOption(const Words& in, std::size_t& i, CommandLine& command) {
  OptionWord read = readOptionWord(in.words[i], in.source);
  if (!read.error.empty()) return read.error;
  const OptionSpec& option = *read.option;
  const std::string shown = "--" + std::string(option.longName);
  if (in.source == Source::InputLine && !option.inInputLines) {
    return shown + std::string(NOT_IN_INPUT_LINES);
  }
  if (option.valueName.empty() && read.value) return shown + std::string(NO_VALUE_WANTED);
  if (!option.valueName.empty() && !read.value) {
    if (i + 1 == in.words.size()) return std::string(VALUE_MISSING) + shown;
    read.value = in.words[++i];
  }
  const Refusal refused = option.apply(command, *read.value);
  return refused.empty() ? std::string() : refusal(refused, *read.value, in.source);
}

// The options that only go together, or not at all.
std::string checkCombination(const BatchRequest& request) {
  if (request.countOnly && !request.isRange()) return std::string(COUNT_ONLY_WITHOUT_RANGE);
  if (request.primeTest && (request.isRange() || request.countOnly)) {
    return std::string(TEST_WITH_RANGE);
  }
  return {};
}

// N and QUANTI after the options: what the command asks for, or an error line.
std::string takeOperands(const Words& operands, CommandLine& command) {
  BatchRequest& request = command.request;
  if (operands.words.empty()) {
    const bool batchOption = request.isRange() || request.countOnly || request.primeTest;
    return batchOption ? std::string(START_MISSING) : std::string();
  }
  // QUANTI goes only with a list of QUANTI primes; "-" stands alone for the lines of the input.
  const bool isLines = operands.source == Source::Arguments && operands.words[0] == "-";
  const std::size_t most = request.isRange() || request.primeTest || isLines ? 1 : 2;
  if (operands.words.size() > most) return refusal(TOO_MANY, operands.words[most], operands.source);
  if (std::string error = checkCombination(request); !error.empty()) return error;
  if (isLines) {
    command.action = CommandLine::Action::InputLines;
    return {};
  }
  if (const Refusal refused = checkNumber(operands.words[0], START_TEXTS, request.startText);
      !refused.empty()) {
    return refusal(refused, operands.words[0], operands.source);
  }
  if (operands.words.size() == 2) {
    const Refusal refused = checkCount(operands.words[1], request.count);
    if (!refused.empty()) return refusal(refused, operands.words[1], operands.source);
  }
  command.action = CommandLine::Action::Batch;
  return {};
}

bool asksToStop(const CommandLine& command) {
  return command.action == CommandLine::Action::Help ||
         command.action == CommandLine::Action::Version;
}

// The options and operands of `in` on top of `command`.
CommandLine parseWords(const Words& in, CommandLine command) {
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < in.words.size(); ++i) {
    const std::string_view word = in.words[i];
    if (optionsEnded || !isOptionWord(word)) {
      operands.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (std::string error = takeOption(in, i, command); !error.empty()) {
      return refuse(std::move(error));
    } else if (asksToStop(command)) {
      return command;
    }
  }
  if (std::string error = takeOperands({operands, in.source}, command); !error.empty()) {
    return refuse(std::move(error));
  }
  return command;
}

}  // namespace

const std::array<OptionSpec, 6> OPTIONS = {{
    {'h', "help", "", HELP_OPTION_HELP, askHelp, false},
    {'\0', "version", "", VERSION_OPTION_HELP, askVersion, false},
    {'t', "threads", "T", THREADS_OPTION_HELP, takeThreads, false},
    {'\0', "fino", "M", RANGE_OPTION_HELP, takeRangeEnd, true},
    {'\0', "conta", "", COUNT_ONLY_OPTION_HELP, askCountOnly, true},
    {'\0', "primo", "", PRIME_TEST_OPTION_HELP, askPrimeTest, true},
}};

CommandLine parseCommandLine(std::span<const std::string_view> args) {
  return parseWords({args, Source::Arguments}, CommandLine{});
}

CommandLine parseInputLine(const CommandLine& lines, std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  CommandLine base;
  base.request = lines.request;
  base.threads = lines.threads;
  return parseWords({words, Source::InputLine}, std::move(base));
}

std::string helpText() {
  std::string text(HELP_HEAD);
  for (const OptionSpec& option : OPTIONS) {
    // Six blanks leave room for "-h," at positions 2 to 4, so long names line up with or without a
    // short form.
    std::string names = "      ";
    if (option.shortName != '\0') {
      names[2] = '-';
      names[3] = option.shortName;
      names[4] = ',';
    }
    names += "--";
    names += option.longName;
    if (!option.valueName.empty()) {
      names += ' ';
      names += option.valueName;
    }
    // Pads only, since resize would cut a name longer than the column.
    if (names.size() < HELP_OPTION_COLUMN) names.resize(HELP_OPTION_COLUMN, ' ');
    text += names;
    text += option.help;
    text += '\n';
  }
  text += HELP_KEYS_HEAD;
  for (const EditorKey& key : EDITOR_KEYS) {
    std::string keys = "  ";
    keys += key.keys;
    // The extra 1 keeps at least one blank before the action when the keys reach or pass the
    // column.
    keys.resize(std::max(keys.size() + 1, HELP_KEY_COLUMN), ' ');
    text += keys;
    text += key.action;
    text += '\n';
  }
  text += HELP_TAIL;
  return text;
}

std::string versionText() {
  return std::string("primi ") + PRIMI_VERSION + "\n" + std::string(VERSION_LICENCE);
}

std::string_view usageLine() {
  return USAGE_LINE;
}

}  // namespace primi
