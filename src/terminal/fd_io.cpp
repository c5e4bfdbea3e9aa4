// read(2) and write(2) retried on EINTR and EAGAIN; writeAll goes on after short writes.
#include "terminal/fd_io.hpp"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

namespace primi {
namespace {

bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until `fd` is ready for `events`. An error or hang-up also ends the wait: the next
// read or write then reports it.
void waitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

ssize_t readRetrying(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return n;
    if (wouldBlock(errno)) {
      waitFor(fd, POLLIN);
    } else if (errno != EINTR) {
      return n;
    }
  }
}

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (wouldBlock(errno)) {
        waitFor(fd, POLLOUT);
      } else if (errno != EINTR) {
        return errno;
      }
      continue;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace primi
