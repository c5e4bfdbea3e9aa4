// The command line: the options, the batch forms (N [QUANTI], --fino, --primo, -) and the help
// and usage texts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace primi {

// One request of the batch form, from the arguments or from one line of the input.
struct BatchRequest {
  std::string startText;   // N: as written when digits only, else the digits of its value
  double count = 1;        // how many primes (QUANTI), a whole number of at least 1
  std::string endText;     // --fino M: M's digits without leading zeros; empty for QUANTI primes
  bool countOnly = false;  // --conta: how many primes the range holds, not the primes
  bool primeTest = false;  // --primo: whether N is prime

  bool isRange() const { return !endText.empty(); }
};

// What the command line asks for. main passes it on to what it runs.
struct CommandLine {
  enum class Action { Dialogue, Batch, InputLines, Help, Version, Refuse };
  Action action = Action::Dialogue;
  // Batch: the request; InputLines ("-"): the options every line of the input starts from.
  BatchRequest request;
  std::string error;        // Refuse: what is wrong, one line in Italian
  std::size_t threads = 0;  // --threads: worker threads for the searches; 0 for the default
};

// One option. To add one: a field in CommandLine, an entry in OPTIONS; --help lists it.
struct OptionSpec {
  char shortName;              // '\0' when there is none
  std::string_view longName;   // without the two dashes
  std::string_view valueName;  // empty when the option takes no value
  std::string_view help;       // its line in --help, CP850
  // Takes the option into the command line; when its value is refused, the text of the refusal
  // (the value follows it, quoted).
  std::string_view (*apply)(CommandLine& command, std::string_view value);
  bool inInputLines;  // also taken on a line of the input
};

extern const std::array<OptionSpec, 6> OPTIONS;

// Parses the arguments after the program's name. Options may stand anywhere; "--" ends them;
// a long option may be shortened to any start that names only it. A dash followed by a digit
// is a (refused) negative number, not an option. The first option that asks to stop (--help,
// --version) or the first error decides.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// Parses one line of the input of "primi -" (CP850, words between blanks) on top of the
// options of `lines` (a command line of Action::InputLines): Batch with the line's request,
// Refuse with what is wrong, or Dialogue for a line with no word, which asks for nothing.
CommandLine parseInputLine(const CommandLine& lines, std::string_view line);

// The --help text (CP850), with the option lines drawn from OPTIONS.
std::string helpText();
// "primi 1.0.0" and the licence, each with a line end (CP850).
std::string versionText();
// The one usage line printed after an error.
std::string_view usageLine();

}  // namespace primi
