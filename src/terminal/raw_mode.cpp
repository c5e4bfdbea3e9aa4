// Terminal modes and the signal handlers that restore them.
#include "terminal/raw_mode.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace primi {
namespace {

// A signal handler can reach nothing but statics, so the saved modes live in this one place;
// nothing else in the program keeps mutable state outside main.
struct SavedTerminal {
  int fd = -1;
  termios original{};
  termios raw{};
  volatile sig_atomic_t inRawMode = 0;
};
SavedTerminal saved;

void putBack() {
  if (saved.inRawMode) tcsetattr(saved.fd, TCSANOW, &saved.original);
}

void putRaw() {
  if (saved.inRawMode) tcsetattr(saved.fd, TCSANOW, &saved.raw);
}

// SIGINT, SIGQUIT, SIGTERM, SIGHUP: no output, no redraw; only restore and leave.
void restoreAndExit(int signal) {
  putBack();
  _exit(128 + signal);
}

void installStopHandler();

// Ctrl-Z: stop with the terminal restored; on continuing, raw mode again.
void stopRestored(int) {
  const int savedErrno = errno;
  putBack();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  installStopHandler();
  putRaw();
  errno = savedErrno;
}

// SIGCONT also after a stop that no handler saw (SIGSTOP): the shell may have changed modes.
void resumeRaw(int) {
  const int savedErrno = errno;
  putRaw();
  errno = savedErrno;
}

void installStopHandler() {
  struct sigaction sa {};
  sa.sa_handler = stopRestored;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

}  // namespace

RawModeGuard::RawModeGuard(int fd) {
  termios original{};
  if (tcgetattr(fd, &original) != 0) return;
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved.fd = fd;
  saved.original = original;
  saved.raw = raw;

  for (int i = 0; i < static_cast<int>(std::size(HANDLED)); ++i) {
    const int signal = HANDLED[i];
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // An ignored signal stays ignored (nohup, a background job of a shell without job control).
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = signal == SIGTSTP   ? stopRestored
                    : signal == SIGCONT ? resumeRaw
                                        : restoreAndExit;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    installed_[i] = sigaction(signal, &sa, &previous_[i]) == 0;
  }

  saved.inRawMode = 1;
  // TCSADRAIN rather than TCSAFLUSH: keys typed before the program started are kept.
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) {
    saved.inRawMode = 0;
    return;
  }
  active_ = true;
}

RawModeGuard::~RawModeGuard() {
  if (active_) tcsetattr(saved.fd, TCSADRAIN, &saved.original);
  saved.inRawMode = 0;
  for (int i = 0; i < static_cast<int>(std::size(HANDLED)); ++i) {
    if (installed_[i]) sigaction(HANDLED[i], &previous_[i], nullptr);
  }
}

}  // namespace primi
