#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "kestrum/ThreadIdentity.h"

namespace kestrum {

// REAPER's last-touched-FX notices made on threads other than the main one, each waiting for its own thread's next
// FX-parameter report. REAPER sends the notice and the touched parameter's report back to back on the thread that
// made the touch; recorded apart, a tick or another thread's report could come between them and give the notice to a
// parameter nobody touched. So a notice belongs to its thread: its next FX-parameter report carries it, and no other
// thread's report (nor the main thread's) can take it.
//
// A notice whose report does not come by the end of the tick after the one it was made in is lost: the thread may
// have ended, and a new thread may be given its identity.
//
// A fixed table of the threads with a notice waiting, claimed by compare-and-swap and freed once taken or lost:
// noting and taking allocate nothing, wait for nothing and take no lock, also on a thread's first call. With every
// entry claimed a notice is dropped (a touch lost, never given to another parameter).
//
// Threads: any thread but the main one (the main thread keeps its notice pending in the surface).
class LastTouchedNotices {
 public:
  // Threads that can have a notice waiting at once.
  static constexpr std::size_t capacity = 64;

  // The calling thread touched an FX parameter; several notices before its report count as one. `takesBegun`: the
  // count of the reports' takes begun so far (PendingReports::takesBegun), the clock of a notice's life.
  void note(std::uint64_t takesBegun) noexcept;
  // Whether the calling thread has a notice waiting that is not lost; it has none afterwards.
  bool take(std::uint64_t takesBegun) noexcept;

 private:
  struct Entry {
    std::atomic<ThreadIdentity> thread{noThread};
    // When the notice was noted; written by its thread only.
    std::atomic<std::uint64_t> noted{0};
  };

  static bool isLost(const Entry& entry, std::uint64_t takesBegun) noexcept;

  std::array<Entry, capacity> entries_;
};

}  // namespace kestrum
