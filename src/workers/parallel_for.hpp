// Order-free work of a list on the pool: every index once, on whichever thread comes.
#pragma once

#include <atomic>
#include <cstddef>

#include "workers/worker_pool.hpp"

namespace primi {

// Runs work.judge(judge, index, abandon) for every index 0 .. count - 1, each once, on the pool's
// workers and on the main thread (judge workerCount()), and returns once every call has returned.
// While an index is not done, more threads are started, up to one per index: a thread takes a
// while to start, and those already running take the indices meanwhile. Without a worker the
// main thread runs them all, in order.
void runParallel(WorkerPool& pool, RingWork& work, std::size_t count);

// The same for body(judge, index).
template <typename Body>
void parallelFor(WorkerPool& pool, std::size_t count, Body&& body) {
  class BodyWork final : public RingWork {
   public:
    explicit BodyWork(Body& body) : body_(body) {}
    void judge(std::size_t judge, std::size_t index, const std::atomic<bool>&) override {
      body_(judge, index);
    }

   private:
    Body& body_;
  };
  BodyWork work(body);
  runParallel(pool, work, count);
}

}  // namespace primi
