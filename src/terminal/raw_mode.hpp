// Raw mode for the line editor and the key wait, and the terminal put back on every way out.
#pragma once

namespace primi {

// Entering: canonical input, echo, IEXTEN, XON/XOFF and CR-to-LF are switched off; output
// processing stays on (a line end goes out as CR LF) and so do signals (Ctrl-C is SIGINT).
//
// While the guard lives, every signal whose default action ends the process puts the terminal
// back first. Ctrl-C writes "^C" and a line end, as the terminal's own echo would, and ends with
// status 130; every other such signal (SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGSEGV, ...) is then
// raised again with the handling the process had before, normally the default, so that it ends
// the process (status 128 + signal to a shell, a core where the signal leaves one). Ctrl-Z puts
// the terminal back before stopping; SIGCONT sets raw mode again, but only when the process is
// in the terminal's foreground: the handlers never set modes from the background, where that
// would stop the process again (SIGTTOU); putting the modes back goes through from there. A
// guard made in the background (primi &) stops on SIGTTOU until the process is brought to the
// foreground. Signals the process inherited as ignored stay ignored. Destroying the guard puts
// the terminal back and the earlier signal handling with it. Only one guard at a time.
class RawModeGuard {
 public:
  // `outFd` receives the "^C" of Ctrl-C.
  RawModeGuard(int inFd, int outFd);
  ~RawModeGuard();
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;

  // False when `inFd` is not a terminal whose modes could be read and set.
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Set by the handlers of SIGCONT (the process was continued after a stop) and SIGWINCH (the
// window has a new size); each call takes the news once. Only the signal mask decides when
// they can arrive: the key reader blocks both and waits with them unblocked.
bool takeContinued();
bool takeResized();
// The same news of a resize for the console's width, taken apart from the editor's; true also
// before the first call, when no width has been read yet.
bool takeWidthChanged();

}  // namespace primi
