/*
 * Workers wait on Wake_ for a task in Jobs_ or for Ending_. Submit wraps each job in a packaged
 * task, so its future carries what the job threw, and it runs the job on the caller as worker 0
 * when no thread started. A worker returns only when the queue is empty, so the destructor's join
 * waits for every queued job.
 */
#include "support/WorkerPool.h"

#include <system_error>

TWorkerPool::TWorkerPool(int Workers) {
  try {
    for (int I = 0; I < Workers; ++I) Threads_.emplace_back([this, I] { Work(I); });
  } catch (const std::system_error&) {
    // The threads made so far do the work.
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard<std::mutex> L(Lock_);
    Ending_ = true;
  }
  Wake_.notify_all();
  for (std::thread& T : Threads_) T.join();
}

std::future<void> TWorkerPool::Submit(std::function<void(int Worker)> Job) {
  std::packaged_task<void(int)> Task(std::move(Job));
  std::future<void> Done = Task.get_future();
  if (Threads_.empty()) {
    Task(0);
    return Done;
  }
  {
    std::lock_guard<std::mutex> L(Lock_);
    Jobs_.push_back(std::move(Task));
  }
  Wake_.notify_one();
  return Done;
}

void TWorkerPool::Work(int Worker) {
  for (;;) {
    std::packaged_task<void(int)> Task;
    {
      std::unique_lock<std::mutex> L(Lock_);
      Wake_.wait(L, [this] { return Ending_ || !Jobs_.empty(); });
      if (Jobs_.empty()) return;
      Task = std::move(Jobs_.front());
      Jobs_.pop_front();
    }
    Task(Worker);
  }
}
