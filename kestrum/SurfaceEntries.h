#pragma once

#include <chrono>

namespace kestrum {

class HelperControlSurface;

// Which threads other than REAPER's main thread are inside one of the control surface's report entries, so that the
// surface is never freed under them. An older REAPER calls those entries on the thread that made a change (another
// extension's worker, a render thread), whatever the main thread is doing to the surface meanwhile.
//
// Each surface counts its entries apart from the surfaces before it: a thread that stayed inside a surface that was
// left allocated (see waitUntilNoneInside) holds back no later surface's teardown. The counts and the live surface are
// process-wide atomics, never members: a thread must be able to tell that its surface is going without reading it.
// Both sides use sequentially consistent operations: an entry counted before the destroying thread reads the count is
// waited for, and one counted after it finds that its surface is no longer the live one and touches nothing.
class SurfaceEntries {
 public:
  using Hook = void (*)();

  // How long a teardown waits for threads inside its surface's entries, unless a test sets another bound.
  static constexpr std::chrono::milliseconds defaultWaitLimit{1000};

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
    int count_;
    bool surfaceIsLive_;
  };

  // The surface that entries may use from now on, with a count of its own. Set before the surface registers with
  // REAPER. Main thread.
  static void setLiveSurface(const HelperControlSurface* surface);
  // No surface may be used from now on; the last live one is going. Cleared before the wait. The thread that ends the
  // surface: REAPER's main thread, or the one that ends the module (SingletonEnd).
  static void clearLiveSurface();
  // Waits until no thread is inside an entry of the surface that was live last, for at most the wait limit; whether
  // none is. The thread that ends the surface.
  static bool waitUntilNoneInside();
  // Whether no thread is inside an entry of the surface that was live last, looked at once, without waiting (under
  // the Windows loader lock). Any thread.
  static bool noneInsideNow();

  // For tests, which hold a thread inside an entry and let it go while the teardown waits. `insideEntry` runs on the
  // entering thread after it is counted and before it reads anything of the surface; `threadStillInside` runs on the
  // main thread each time the wait finds a thread inside, before it looks again. Null removes a hook. Any thread.
  static void setHooks(Hook insideEntry, Hook threadStillInside);
  // For tests: the teardown's bound from now on (defaultWaitLimit restores it). Any thread.
  static void setWaitLimit(std::chrono::milliseconds limit);
};

}  // namespace kestrum
