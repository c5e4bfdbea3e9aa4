// read(2) and write(2) as the backends need them: retried on EINTR, waiting on EAGAIN, writes
// complete.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <string_view>

namespace primi {

// Reads up to `size` bytes; retries when a signal interrupts, and waits with poll when the
// descriptor is non-blocking (O_NONBLOCK inherited from the parent) and nothing has arrived.
// Returns the count, 0 at end of input, -1 on an error (errno tells which).
ssize_t readRetrying(int fd, char* buffer, std::size_t size);

// Writes all of `data`, going on after short writes and interruptions, and waiting with poll
// while a non-blocking descriptor is full. Returns 0, or the errno of the write that failed,
// such as EPIPE (the reader has gone), EIO (the terminal has gone) or ENOSPC (the disk is full).
int writeAll(int fd, std::string_view data);

}  // namespace primi
