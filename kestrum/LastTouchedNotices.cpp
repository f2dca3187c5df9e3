#include "kestrum/LastTouchedNotices.h"

namespace kestrum {

static_assert(std::atomic<ThreadIdentity>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
              "noting a touch must not take a lock");

bool LastTouchedNotices::isLost(const Entry& entry, std::uint64_t takesBegun) noexcept {
  // Noted before the take of the tick before the last one began.
  return entry.noted.load(std::memory_order_relaxed) + 1 < takesBegun;
}

void LastTouchedNotices::note(std::uint64_t takesBegun) noexcept {
  const ThreadIdentity self = currentThreadIdentity();
  for (Entry& entry : entries_) {
    if (entry.thread.load(std::memory_order_relaxed) == self) {
      entry.noted.store(takesBegun, std::memory_order_relaxed);
      return;
    }
  }
  // A free entry, or one whose notice is lost.
  for (Entry& entry : entries_) {
    ThreadIdentity holder = entry.thread.load(std::memory_order_relaxed);
    if ((holder == noThread || isLost(entry, takesBegun)) &&
        entry.thread.compare_exchange_strong(holder, self, std::memory_order_relaxed)) {
      entry.noted.store(takesBegun, std::memory_order_relaxed);
      return;
    }
  }
}

bool LastTouchedNotices::take(std::uint64_t takesBegun) noexcept {
  const ThreadIdentity self = currentThreadIdentity();
  for (Entry& entry : entries_) {
    ThreadIdentity holder = self;
    if (entry.thread.load(std::memory_order_relaxed) == self) {
      const bool lost = isLost(entry, takesBegun);
      // Another thread may have claimed it meanwhile, as lost.
      return entry.thread.compare_exchange_strong(holder, noThread, std::memory_order_relaxed) && !lost;
    }
  }
  return false;
}

}  // namespace kestrum
