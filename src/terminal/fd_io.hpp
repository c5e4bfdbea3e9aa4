// read(2) and write(2) as the backends need them: retried on EINTR, writes complete.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <string_view>

namespace primi {

// Reads up to `size` bytes; retries when a signal interrupts. Returns the count, 0 at end of
// input, -1 on an error (errno tells which).
ssize_t readRetrying(int fd, char* buffer, std::size_t size);

// Writes all of `data`, going on after short writes and interruptions. False on an error
// such as EPIPE (the reader has gone) or EIO (the terminal has gone).
bool writeAll(int fd, std::string_view data);

}  // namespace primi
