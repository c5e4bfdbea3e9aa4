// What the program writes outside the console: the help, the version, and error lines.
#pragma once

#include <string_view>

namespace primi {

// Writes CP850 text to standard output in the locale's charset; 0, or the errno of the write
// that failed.
int writeStandardOutput(std::string_view text);

// Writes CP850 text to standard error as it stands, in the locale's charset.
void writeStandardError(std::string_view text);

// Writes "primi: ", the CP850 text and a line end to standard error in the locale's charset.
void printErrorLine(std::string_view text);

}  // namespace primi
