#pragma once

#include <array>
#include <atomic>

#include "kestrum/ThreadIdentity.h"

namespace kestrum {

// REAPER's last-touched-FX notices made on threads other than the main one, each waiting for its own thread's next
// FX-parameter report. REAPER sends the notice and the touched parameter's report back to back on the thread that
// made the touch; recorded apart, a tick or another thread's report could come between them and give the notice to a
// parameter nobody touched. So a notice belongs to its thread: its next FX-parameter report carries it, and no other
// thread's report (nor the main thread's) can take it.
//
// A fixed table of the threads with a notice waiting, claimed by compare-and-swap and freed once taken: noting and
// taking allocate nothing, wait for nothing and take no lock, also on a thread's first call. With every entry claimed
// a notice is dropped (a touch lost, never given to another parameter).
//
// Threads: any thread but the main one (the main thread keeps its notice pending in the surface).
class LastTouchedNotices {
 public:
  // Threads that can have a notice waiting at once.
  static constexpr std::size_t capacity = 64;

  // The calling thread touched an FX parameter; several notices before its report count as one.
  void note() noexcept;
  // Whether the calling thread had a notice waiting; it no longer has.
  bool take() noexcept;

 private:
  std::array<std::atomic<ThreadIdentity>, capacity> waiting_{};
};

}  // namespace kestrum
