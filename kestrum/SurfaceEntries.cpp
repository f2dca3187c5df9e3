#include "kestrum/SurfaceEntries.h"

#include <atomic>
#include <thread>

namespace kestrum {

namespace {

// The surfaces take the counts in turn, skipping a count that a thread still holds (one that stayed inside a surface
// left allocated), so that a thread stopped inside an entry stalls no later surface's teardown.
constexpr int countsInTurn = 8;
std::atomic<int> threadsInside[countsInTurn] = {};
std::atomic<int> liveCount{0};
std::atomic<const HelperControlSurface*> liveSurface{nullptr};
std::atomic<SurfaceEntries::Hook> insideEntryHook{nullptr};
std::atomic<SurfaceEntries::Hook> threadStillInsideHook{nullptr};
std::atomic<std::chrono::milliseconds::rep> waitLimitMs{SurfaceEntries::defaultWaitLimit.count()};

void runHook(const std::atomic<SurfaceEntries::Hook>& hook) {
  if (const SurfaceEntries::Hook call = hook.load()) {
    call();
  }
}

}  // namespace

SurfaceEntries::Entry::Entry(const HelperControlSurface* surface) : count_(liveCount.load()) {
  threadsInside[count_].fetch_add(1);
  runHook(insideEntryHook);
  // The count must still be the surface's: one read before a teardown and a new surface (which may lie at the old
  // one's address) belongs to the old surface, which no longer waits for it.
  surfaceIsLive_ = liveSurface.load() == surface && liveCount.load() == count_;
}

SurfaceEntries::Entry::~Entry() { threadsInside[count_].fetch_sub(1); }

void SurfaceEntries::setLiveSurface(const HelperControlSurface* surface) {
  const int last = liveCount.load();
  int next = (last + 1) % countsInTurn;
  for (int step = 1; step < countsInTurn && threadsInside[next].load() != 0; ++step) {
    next = (last + 1 + step) % countsInTurn;
  }
  liveCount.store(next);
  liveSurface.store(surface);
}

void SurfaceEntries::clearLiveSurface() { liveSurface.store(nullptr); }

bool SurfaceEntries::waitUntilNoneInside() {
  const std::atomic<int>& inside = threadsInside[liveCount.load()];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs.load());
  // A thread inside records a report and leaves: a few stores. Yielding suits that; a thread that never leaves (it
  // ended inside an entry at process exit) costs the whole limit once.
  while (inside.load() != 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    runHook(threadStillInsideHook);
    std::this_thread::yield();
  }
  return true;
}

bool SurfaceEntries::noneInsideNow() { return threadsInside[liveCount.load()].load() == 0; }

void SurfaceEntries::setHooks(Hook insideEntry, Hook threadStillInside) {
  insideEntryHook.store(insideEntry);
  threadStillInsideHook.store(threadStillInside);
}

void SurfaceEntries::setWaitLimit(std::chrono::milliseconds limit) { waitLimitMs.store(limit.count()); }

}  // namespace kestrum
