// Test helper: interrupts the calling thread with a signal every millisecond, so that its
// blocking read, write or poll really returns EINTR or a short count.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace primi {

// The handler can only reach a static: it counts the signals that arrived.
inline std::atomic<int> interruptionsSeen{0};
inline void countInterruption(int) {
  interruptionsSeen.fetch_add(1);
}

class Interrupter {
 public:
  Interrupter() {
    struct sigaction sa {};
    sa.sa_handler = countInterruption;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the interrupted call must cope
    sigaction(SIGUSR1, &sa, &previous_);
    interruptionsSeen = 0;
    pinger_ = std::thread([this] {
      while (!stop_) {
        pthread_kill(target_, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~Interrupter() {
    stop_ = true;
    pinger_.join();
    sigaction(SIGUSR1, &previous_, nullptr);
  }
  Interrupter(const Interrupter&) = delete;
  Interrupter& operator=(const Interrupter&) = delete;

  int count() const { return interruptionsSeen.load(); }

 private:
  pthread_t target_ = pthread_self();
  std::atomic<bool> stop_{false};
  std::thread pinger_;
  struct sigaction previous_ {};
};

}  // namespace primi
