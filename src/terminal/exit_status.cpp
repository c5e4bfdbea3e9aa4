// Exit statuses, and the line that reports a failed write or read.
#include "terminal/exit_status.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "terminal/standard_streams.hpp"

namespace primi {

int exitStatusOf(const IoFault& fault) {
  const char* what = nullptr;
  if (fault.kind == IoFault::Kind::WriteFailed) what = "write error: ";
  if (fault.kind == IoFault::Kind::ReadFailed) what = "read error: ";
  if (what == nullptr) return 0;
  // The system's own words for the error, as other Unix tools print them.
  printErrorLine(std::string(what) + std::strerror(fault.error));
  return EXIT_IO_ERROR;
}

IoFault faultOfWrite(int error) {
  if (error == 0) return {};
  if (error == EPIPE) return {IoFault::Kind::OutputClosed, error};
  return {IoFault::Kind::WriteFailed, error};
}

}  // namespace primi
