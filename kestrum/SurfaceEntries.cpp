#include "kestrum/SurfaceEntries.h"

#include <atomic>
#include <thread>

namespace kestrum {

namespace {

std::atomic<int> threadsInside{0};
std::atomic<const HelperControlSurface*> liveSurface{nullptr};
std::atomic<SurfaceEntries::Hook> insideEntryHook{nullptr};
std::atomic<SurfaceEntries::Hook> waitBeginsHook{nullptr};

void runHook(const std::atomic<SurfaceEntries::Hook>& hook) {
  if (const SurfaceEntries::Hook call = hook.load()) {
    call();
  }
}

}  // namespace

SurfaceEntries::Entry::Entry(const HelperControlSurface* surface) {
  threadsInside.fetch_add(1);
  runHook(insideEntryHook);
  surfaceIsLive_ = liveSurface.load() == surface;
}

SurfaceEntries::Entry::~Entry() { threadsInside.fetch_sub(1); }

void SurfaceEntries::setLiveSurface(const HelperControlSurface* surface) { liveSurface.store(surface); }

bool SurfaceEntries::waitUntilNoneInside(std::chrono::milliseconds limit) {
  runHook(waitBeginsHook);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A thread inside records a report and leaves: a few stores. Yielding suits that; a thread that never leaves (it
  // ended inside an entry at process exit) costs the whole limit once.
  while (threadsInside.load() != 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

void SurfaceEntries::setHooks(Hook insideEntry, Hook waitBegins) {
  insideEntryHook.store(insideEntry);
  waitBeginsHook.store(waitBegins);
}

}  // namespace kestrum
