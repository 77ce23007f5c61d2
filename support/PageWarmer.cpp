#include "support/PageWarmer.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace {

// Lives as long as the process, its thread too: threads that load may still
// ask while the process ends.
class TPageWarmer {
 public:
  TPageWarmer() {
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      Unsupported_ = true;  // no thread to spare: the pages come as they are written
    }
  }

  void Ask(void* Start, std::size_t Bytes) {
    {
      std::lock_guard Lock(Mutex_);
      if (Unsupported_) return;
      Asked_.emplace_back(Start, Bytes);
    }
    Wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock Lock(Mutex_);
    for (;;) {
      Wake_.wait(Lock, [this] { return !Asked_.empty(); });
      const auto [Start, Bytes] = Asked_.front();
      Asked_.pop_front();
      Lock.unlock();
      const bool Done = Populate(Start, Bytes);
      Lock.lock();
      if (!Done) Unsupported_ = true;
    }
  }

  // Whole pages within the range only; false when the system lacks the call.
  static bool Populate(void* Start, std::size_t Bytes) {
    static const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t First = (reinterpret_cast<std::uintptr_t>(Start) + Page - 1) & ~(Page - 1);
    const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Start) + Bytes) & ~(Page - 1);
    if (End <= First) return true;
    return ::madvise(reinterpret_cast<void*>(First), End - First, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
  }

  std::mutex Mutex_;
  std::condition_variable Wake_;
  std::deque<std::pair<void*, std::size_t>> Asked_;
  bool Unsupported_ = false;
};

}  // namespace

void WarmPagesAhead(void* Start, std::size_t Bytes) {
  static TPageWarmer* const Warmer = new TPageWarmer;
  Warmer->Ask(Start, Bytes);
}

#else

void WarmPagesAhead(void*, std::size_t) {}

#endif
