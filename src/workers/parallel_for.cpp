// Order-free work on the pool: every index offered at once, one slot each.
#include "workers/parallel_for.hpp"

namespace primi {

void runParallel(WorkerPool& pool, RingWork& work, std::size_t count) {
  if (count == 0) return;
  pool.beginList(work, count);
  const ListEnd end{pool};
  for (std::size_t index = 0; index < count; ++index) pool.offer();
  std::size_t judged = 0;
  while (judged < count) {
    if (pool.isJudged(judged)) {
      pool.takeBack(judged);
      ++judged;
    } else if (pool.runningCount() >= count || !pool.addWorker()) {
      pool.waitJudged(judged);
    }
  }
}

}  // namespace primi
