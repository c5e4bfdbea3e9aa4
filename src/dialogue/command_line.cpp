// Options and operands by hand: the table of options, the rules of N and QUANTI, the texts.
#include "dialogue/command_line.hpp"

#include <algorithm>
#include <optional>

#include "console/leading_number.hpp"
#include "limits.hpp"
#include "terminal/editor_keys.hpp"
#include "texts/command_line_texts.hpp"

#ifndef PRIMI_VERSION
#error "PRIMI_VERSION comes from project(VERSION ...) in CMakeLists.txt"
#endif

namespace primi {

namespace {

// Handlers in OPTIONS report through their return value: an empty string means accepted, anything
// else is the error line. This one sets only the action, and parseCommandLine returns as soon as
// it sees it, so a mistake in a later argument goes unreported.
std::string askHelp(CommandLine& command, std::string_view) {
  command.action = CommandLine::Action::Help;
  return {};
}

std::string askVersion(CommandLine& command, std::string_view) {
  command.action = CommandLine::Action::Version;
  return {};
}

// Guards each call of leadingNumberValue here, which reads only a leading number and would take
// "4x" as 4, "1 2" as 12 and "1e3" as 1000.
bool isDigits(std::string_view text) {
  // The loop alone would accept an empty text, such as the value in "--threads=".
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// --threads T: T from 1 to MAX_THREADS in digits.
std::string takeThreads(CommandLine& command, std::string_view value) {
  const std::optional<double> count = isDigits(value) ? leadingNumberValue(value) : std::nullopt;
  if (!count || *count < 1 || *count > static_cast<double>(MAX_THREADS)) {
    return std::string(THREADS_NOT_WHOLE) + std::string(value);
  }
  // The cast loses nothing: digits alone give a whole number, and the range was checked above.
  command.threads = static_cast<std::size_t>(*count);
  return {};
}

// N by the dialogue's rules for a starting text: digits only (leading zeros allowed), at most
// MAX_START_DIGITS of them, a value of at least 2.
std::string checkStart(std::string_view text) {
  // Leading zeros count towards the length limit.
  if (!isDigits(text) || text.size() > static_cast<std::size_t>(MAX_START_DIGITS)) {
    return std::string(START_NOT_WHOLE) + std::string(text);
  }
  if (leadingNumberValue(text).value_or(0) < 2)
    return std::string(START_BELOW_TWO) + std::string(text);
  return {};
}

// QUANTI: a whole number of at least 1 in digits.
std::string checkCount(std::string_view text, double& count) {
  // Digits whose value lies beyond a double also give an empty result and are refused; count is
  // written only on success.
  const std::optional<double> value = isDigits(text) ? leadingNumberValue(text) : std::nullopt;
  if (!value || *value < 1) return std::string(COUNT_NOT_WHOLE) + std::string(text);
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

const OptionSpec* findLong(std::string_view name) {
  for (const OptionSpec& option : OPTIONS) {
    if (option.longName == name) return &option;
  }
  return nullptr;
}

const OptionSpec* findShort(char name) {
  for (const OptionSpec& option : OPTIONS) {
    // Options without a short form store '\0', which must never count as a match.
    if (option.shortName != '\0' && option.shortName == name) return &option;
  }
  return nullptr;
}

}  // namespace

const std::array<OptionSpec, 3> OPTIONS = {{
    {'h', "help", "", HELP_OPTION_HELP, askHelp},
    {'\0', "version", "", VERSION_OPTION_HELP, askVersion},
    {'\0', "threads", "T", THREADS_OPTION_HELP, takeThreads},
}};

// One pass applies options as they come but only collects operands, which are checked after the
// loop. An option error therefore wins over a bad N, and "1 --help" still shows the help.
CommandLine parseCommandLine(std::span<const std::string_view> args) {
  CommandLine command;
  std::array<std::string_view, 2> operands;
  std::size_t operandCount = 0;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is an operand, which checkStart refuses. "-5" is looked up as an option unless
    // "--" came before it.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (operandCount == operands.size()) return refuse(std::string(TOO_MANY) + std::string(arg));
      operands[operandCount++] = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name, --name=value, --name value, -x, -x value, -xvalue.
    const OptionSpec* option = nullptr;
    // Keeps "no value given" apart from "empty value given": "--threads=" does not consume the
    // next argument, and "--help=" is refused.
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
      std::string_view name = arg.substr(2);
      if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      option = findLong(name);
    } else {
      option = findShort(arg[1]);
      if (option != nullptr && arg.size() > 2) {
        if (option->valueName.empty())
          option = nullptr;  // no grouping of flags
        else
          value = arg.substr(2);
      }
    }
    if (option == nullptr) return refuse(std::string(UNKNOWN_OPTION) + std::string(arg));
    std::string shown = "--";
    shown += option->longName;
    if (option->valueName.empty() && value) {
      return refuse(shown + std::string(NO_VALUE_WANTED));
    }
    if (!option->valueName.empty() && !value) {
      if (i + 1 == args.size()) return refuse(std::string(VALUE_MISSING) + shown);
      // The next argument is taken whatever it looks like, so "--threads --help" passes "--help"
      // to takeThreads, which refuses it.
      value = args[++i];
    }
    std::string error = option->apply(command, value.value_or(""));
    if (!error.empty()) return refuse(std::move(error));
    if (command.action == CommandLine::Action::Help ||
        command.action == CommandLine::Action::Version) {
      return command;
    }
  }
  // The action is still Dialogue here, and a thread count given by option is kept.
  if (operandCount == 0) return command;
  std::string error = checkStart(operands[0]);
  // N is checked first, so its error is the one reported when both are wrong; without QUANTI the
  // count stays 1.
  if (error.empty() && operandCount == 2) error = checkCount(operands[1], command.count);
  if (!error.empty()) return refuse(std::move(error));
  command.action = CommandLine::Action::Batch;
  command.startText = std::string(operands[0]);
  return command;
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
  return std::string("primi ") + PRIMI_VERSION + "\n";
}

std::string_view usageLine() {
  return USAGE_LINE;
}

}  // namespace primi
