#pragma once

#include <chrono>

namespace kestrum {

class HelperControlSurface;

// Which threads other than REAPER's main thread are inside one of the control surface's report entries, so that the
// surface is never freed under them. An older REAPER calls those entries on the thread that made a change (another
// extension's worker, a render thread), whatever the main thread is doing to the surface meanwhile.
//
// Both the count and the live surface's address are process-wide atomics, never members: a thread must be able to
// tell that the surface is going without reading it. Both sides use sequentially consistent operations: an entry
// counted before the destroying thread reads the count is waited for, and one counted after it finds that its
// surface is no longer the live one and touches nothing.
class SurfaceEntries {
 public:
  using Hook = void (*)();

  // One entry of another thread, counted for its whole length. Any thread; allocates nothing and waits for nothing
  // (unless a test's hook does).
  class Entry {
   public:
    explicit Entry(const HelperControlSurface* surface);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // Whether the entry's surface is the live one: only then may the entry read or change it.
    bool surfaceIsLive() const { return surfaceIsLive_; }

   private:
    bool surfaceIsLive_;
  };

  // The surface that entries may use from now on; null once it is going. Set before the surface registers with
  // REAPER and cleared before the wait. Main thread.
  static void setLiveSurface(const HelperControlSurface* surface);
  // Waits until no thread is inside an entry, for at most `limit`; whether none is. Main thread.
  static bool waitUntilNoneInside(std::chrono::milliseconds limit);

  // For tests, which hold a thread inside an entry and let it go when the destruction waits. `insideEntry` runs on the
  // entering thread after it is counted and before it reads anything of the surface; `waitBegins` runs on the main
  // thread when a wait begins. Null removes a hook. Any thread.
  static void setHooks(Hook insideEntry, Hook waitBegins);
};

}  // namespace kestrum
