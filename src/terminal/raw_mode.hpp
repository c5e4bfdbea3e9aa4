// Raw mode for the line editor and the key wait, and the terminal put back on every way out.
#pragma once

#include <csignal>
#include <iterator>

namespace primi {

// Entering: canonical input, echo, IEXTEN, XON/XOFF and CR-to-LF are switched off; output
// processing stays on (a line end goes out as CR LF) and so do signals (Ctrl-C is SIGINT).
// While the guard lives, SIGINT, SIGQUIT (Ctrl-\, which would otherwise leave the terminal raw),
// SIGTERM and SIGHUP put the terminal back and end the process with status 128 + signal; Ctrl-Z
// puts it back before stopping and raw mode returns on continuing. Signals the process inherited as
// ignored stay ignored. Destroying the guard puts the terminal back and the earlier signal handling
// with it. Only one guard at a time.
class RawModeGuard {
 public:
  explicit RawModeGuard(int fd);
  ~RawModeGuard();
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;

  // False when `fd` is not a terminal whose modes could be read and set.
  bool active() const { return active_; }

 private:
  static constexpr int HANDLED[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
  struct sigaction previous_[std::size(HANDLED)] = {};
  bool installed_[std::size(HANDLED)] = {};
  bool active_ = false;
};

}  // namespace primi
