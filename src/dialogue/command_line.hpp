// The command line: the options, the batch form N [QUANTI], and the help and usage texts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace primi {

// What the command line asks for. main passes it on to what it runs.
struct CommandLine {
  enum class Action { Dialogue, Batch, Help, Version, Refuse };
  Action action = Action::Dialogue;
  std::string startText;    // Batch: N as written, leading zeros included
  double count = 1;         // Batch: how many primes (QUANTI), a whole number of at least 1
  std::string error;        // Refuse: what is wrong, one line in Italian
  std::size_t threads = 0;  // --threads: worker threads for the searches; 0 for the default
};

// One option. To add one: a field in CommandLine, an entry in OPTIONS; --help lists it.
struct OptionSpec {
  char shortName;              // '\0' when there is none
  std::string_view longName;   // without the two dashes
  std::string_view valueName;  // empty when the option takes no value
  std::string_view help;       // its line in --help, CP850
  // Takes the option into the command line; an error line when its value is refused.
  std::string (*apply)(CommandLine& command, std::string_view value);
};

extern const std::array<OptionSpec, 3> OPTIONS;

// Parses the arguments after the program's name. Options may stand anywhere; "--" ends them.
// The first option that asks to stop (--help, --version) or the first error decides.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// The --help text (CP850), with the option lines drawn from OPTIONS.
std::string helpText();
// "primi 1.0.0" and a line end.
std::string versionText();
// The one usage line printed after an error.
std::string_view usageLine();

}  // namespace primi
