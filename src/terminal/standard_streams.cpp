// Standard output and standard error outside the console.
#include "terminal/standard_streams.hpp"

#include <unistd.h>
#include <string>

#include "terminal/codepage.hpp"
#include "terminal/fd_io.hpp"

namespace primi {

int writeStandardOutput(std::string_view text) {
  std::string out;
  appendFromCp850(text, localeCharset(), out);
  return writeAll(STDOUT_FILENO, out);
}

void writeStandardError(std::string_view text) {
  std::string out;
  appendFromCp850(text, localeCharset(), out);
  // Nowhere is left to report a failure of standard error itself.
  (void)writeAll(STDERR_FILENO, out);
}

void printErrorLine(std::string_view text) {
  std::string line = "primi: ";
  line += text;
  line += '\n';
  writeStandardError(line);
}

}  // namespace primi
