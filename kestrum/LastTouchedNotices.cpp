#include "kestrum/LastTouchedNotices.h"

namespace kestrum {

static_assert(std::atomic<ThreadIdentity>::is_always_lock_free, "noting a touch must not take a lock");

void LastTouchedNotices::note() noexcept {
  const ThreadIdentity self = currentThreadIdentity();
  // Only this thread frees its own entry, so one found here stays until its take.
  for (const std::atomic<ThreadIdentity>& entry : waiting_) {
    if (entry.load(std::memory_order_relaxed) == self) {
      return;
    }
  }
  for (std::atomic<ThreadIdentity>& entry : waiting_) {
    ThreadIdentity free = noThread;
    if (entry.compare_exchange_strong(free, self, std::memory_order_relaxed)) {
      return;
    }
  }
}

bool LastTouchedNotices::take() noexcept {
  const ThreadIdentity self = currentThreadIdentity();
  for (std::atomic<ThreadIdentity>& entry : waiting_) {
    if (entry.load(std::memory_order_relaxed) == self) {
      entry.store(noThread, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

}  // namespace kestrum
