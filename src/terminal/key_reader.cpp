// Key presses from a descriptor, with a timed wait inside escape sequences.
#include "terminal/key_reader.hpp"

#include <poll.h>
#include <pthread.h>

#include <csignal>

#include <cerrno>
#include <chrono>

#include "terminal/fd_io.hpp"
#include "terminal/raw_mode.hpp"

namespace primi {
namespace {

// True when input arrives within `ms` milliseconds. An interrupted wait goes on for what is
// left of the time, so signals cannot stretch it.
bool inputWithin(int fd, int ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r >= 0) return r > 0;
    if (errno != EINTR) return true;  // let the read report the error
  }
}

// Waits until input arrives or the raw-mode handlers bring news. SIGCONT and SIGWINCH are
// blocked but during the wait itself, so that news cannot slip in between the look at the
// flags and the wait.
std::optional<KeyKind> waitForInput(int fd) {
  sigset_t news;
  sigset_t before;
  sigemptyset(&news);
  sigaddset(&news, SIGCONT);
  sigaddset(&news, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &news, &before);
  std::optional<KeyKind> event;
  for (;;) {
    if (takeContinued()) {
      takeResized();  // the redraw after a continue reads the width anew
      event = KeyKind::Continued;
      break;
    }
    if (takeResized()) {
      event = KeyKind::Resized;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::ppoll(&p, 1, nullptr, &before);
    if (r > 0 || (r < 0 && errno != EINTR)) break;  // a failure shows in the read
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return event;
}

}  // namespace

std::optional<Key> KeyReader::next() {
  for (;;) {
    if (std::optional<Key> key = decoder_.take()) return key;
    if (pos_ < end_) {
      decoder_.feed(static_cast<unsigned char>(buffer_[pos_++]));
      continue;
    }
    if (ended_) return std::nullopt;
    if (decoder_.pending() && !inputWithin(fd_, waitMs_)) {
      decoder_.timeOut();
      continue;
    }
    if (const std::optional<KeyKind> event = waitForInput(fd_)) return Key{*event, 0};
    const ssize_t n = readRetrying(fd_, buffer_.data(), buffer_.size());
    if (n <= 0) {
      ended_ = true;
      if (n < 0) readError_ = errno;
      decoder_.timeOut();  // a sequence cut by the end still counts as its key
      continue;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
  }
}

}  // namespace primi
