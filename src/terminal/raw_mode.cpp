// Terminal modes and the signal handlers that restore them.
#include "terminal/raw_mode.hpp"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

namespace primi {
namespace {

// Every signal whose default action ends the process, but the real-time ones (added at run
// time). SIGPIPE is among them; the console ignores it, and an ignored signal stays ignored.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

constexpr int SIGNAL_SLOTS = 65;  // signal numbers 1 to 64

// The ending handler's own stack: a fault from an overflowed stack (a small ulimit -s) must
// still find room to put the terminal back. Far more than the handler's few calls need.
constexpr std::size_t ALT_STACK_BYTES = 64 * 1024;

// A signal handler can reach nothing but statics, so the saved modes, the handling the process
// had before and the handler's stack live in this one place, the terminal's state that a
// signal may need at any moment.
struct SavedTerminal {
  int fd = -1;
  int outFd = -1;
  termios original{};
  termios raw{};
  std::array<struct sigaction, SIGNAL_SLOTS> previous{};
  std::array<bool, SIGNAL_SLOTS> installed{};
  // Lock-free atomics rather than volatile flags: once the search has started its worker
  // threads, a handler may run on any of them.
  std::atomic<bool> guarded{false};  // a guard lives: raw mode is wanted in the foreground
  std::atomic<bool> rawNow{false};   // the terminal has the raw modes now
  std::atomic<bool> continued{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> widthChanged{true};
  stack_t previousAltStack{};
  bool altStackSet = false;
  alignas(16) std::array<std::byte, ALT_STACK_BYTES> altStack;
};
SavedTerminal saved;
static_assert(std::atomic<bool>::is_always_lock_free, "flags set by signal handlers");

bool inForeground() {
  return tcgetpgrp(saved.fd) == getpgrp();
}

// tcsetattr from a background process group raises SIGTTOU, which would stop the process:
// with the signal blocked the call goes through instead.
bool setModes(const termios& modes, int when) {
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  const bool done = tcsetattr(saved.fd, when, &modes) == 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return done;
}

void putBack() {
  if (saved.rawNow && setModes(saved.original, TCSANOW)) saved.rawNow = false;
}

void putRaw() {
  if (saved.guarded && !saved.rawNow && inForeground() && setModes(saved.raw, TCSANOW)) {
    saved.rawNow = true;
  }
}

void writeToTerminal(const char* text, std::size_t size) {
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  [[maybe_unused]] const ssize_t n = write(saved.outFd, text, size);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The terminal back, then the end the signal would have brought without us.
void restoreAndEnd(int signal, siginfo_t* info, void*) {
  // A key typed at the terminal (not a kill from elsewhere) is echoed as the terminal's own
  // echo would show it; Ctrl-C also ends the line, so that the shell's prompt starts afresh.
  const bool fromKeyboard = info != nullptr && info->si_code == SI_KERNEL;
  if (saved.rawNow && fromKeyboard && signal == SIGINT) writeToTerminal("^C\r\n", 4);
  if (saved.rawNow && fromKeyboard && signal == SIGQUIT) writeToTerminal("^\\", 2);
  putBack();
  // Ctrl-C ends as a normal exit with 130: a shell writes a line end of its own after a job
  // that a SIGINT ended, and the line would be ended twice.
  if (signal == SIGINT) _exit(128 + signal);
  if (signal > 0 && signal < SIGNAL_SLOTS && saved.installed[signal]) {
    sigaction(signal, &saved.previous[signal], nullptr);
  } else {
    std::signal(signal, SIG_DFL);
  }
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(signal);
  // Still here: the earlier handling let the process live on, which it cannot do with the
  // terminal restored under the editor.
  _exit(128 + signal);
}

void installStopHandler();

// Ctrl-Z: stop with the terminal restored; on continuing, raw mode again in the foreground.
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

// SIGCONT also after a stop that no handler saw (SIGSTOP, SIGTTIN): the shell may have changed
// modes, and the screen around the answer.
void resumeRaw(int) {
  const int savedErrno = errno;
  saved.rawNow = false;  // whatever the modes are now, they are not known to be ours
  putRaw();
  saved.continued = true;
  errno = savedErrno;
}

void noteResize(int) {
  saved.resized = true;
  saved.widthChanged = true;
}

void installStopHandler() {
  struct sigaction sa {};
  sa.sa_handler = stopRestored;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

void install(int signal, const struct sigaction& sa) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0) return;
  // An ignored signal stays ignored (nohup, a background job of a shell without job control).
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;
  saved.installed[signal] = sigaction(signal, &sa, &saved.previous[signal]) == 0;
}

}  // namespace

RawModeGuard::RawModeGuard(int inFd, int outFd) {
  termios original{};
  if (tcgetattr(inFd, &original) != 0) return;
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved.fd = inFd;
  saved.outFd = outFd;
  saved.original = original;
  saved.raw = raw;
  saved.installed.fill(false);

  // The ending handler runs on a stack of its own on this thread, which reads the keys and owns
  // the terminal, and where a deep call or a small ulimit -s can exhaust the stack; the workers'
  // stacks have a fixed size that their fixed tables never come near.
  stack_t alternate{};
  alternate.ss_sp = saved.altStack.data();
  alternate.ss_size = saved.altStack.size();
  saved.altStackSet = sigaltstack(&alternate, &saved.previousAltStack) == 0;

  struct sigaction ending {};
  ending.sa_sigaction = restoreAndEnd;
  sigfillset(&ending.sa_mask);  // one ending at a time
  ending.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  for (const int signal : ENDING_SIGNALS) install(signal, ending);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < SIGNAL_SLOTS; ++signal) {
    install(signal, ending);
  }
  struct sigaction other {};
  sigemptyset(&other.sa_mask);
  other.sa_flags = SA_RESTART;
  other.sa_handler = stopRestored;
  install(SIGTSTP, other);
  other.sa_handler = resumeRaw;
  install(SIGCONT, other);
  other.sa_handler = noteResize;
  install(SIGWINCH, other);

  saved.guarded = true;
  // TCSADRAIN rather than TCSAFLUSH: keys typed before the program started are kept. Started in
  // the background (primi &), the program stops here on SIGTTOU, as a full-screen program does,
  // and takes the terminal when it is brought to the foreground; the modes of the shell's
  // terminal are not changed behind its back.
  saved.rawNow = true;
  if (tcsetattr(inFd, TCSADRAIN, &raw) != 0) {
    saved.rawNow = false;
    saved.guarded = false;
    return;
  }
  active_ = true;
}

RawModeGuard::~RawModeGuard() {
  saved.guarded = false;
  if (saved.rawNow && setModes(saved.original, TCSADRAIN)) saved.rawNow = false;
  for (int signal = 1; signal < SIGNAL_SLOTS; ++signal) {
    if (saved.installed[signal]) sigaction(signal, &saved.previous[signal], nullptr);
    saved.installed[signal] = false;
  }
  if (saved.altStackSet) sigaltstack(&saved.previousAltStack, nullptr);
  saved.altStackSet = false;
}

bool takeContinued() {
  return saved.continued.exchange(false);
}

bool takeResized() {
  return saved.resized.exchange(false);
}

bool takeWidthChanged() {
  return saved.widthChanged.exchange(false);
}

}  // namespace primi
