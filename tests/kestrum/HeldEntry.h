#pragma once
// A thread that REAPER calls the surface's SetSurfaceVolume on, held inside the entry (after it is counted) until the
// test lets it go, and the looks a teardown that waits for it takes meanwhile. One at a time: the surface's hooks are
// plain functions.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/SurfaceEntries.h"

namespace kestrum {

class HeldEntry {
 public:
  HeldEntry(HelperControlSurface& surface, MediaTrack* track) {
    current = this;
    SurfaceEntries::setHooks(&holdCurrent, &countLook);
    thread_ = std::thread([&surface, track] { surface.SetSurfaceVolume(track, 0.25); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return inside_; });
  }
  ~HeldEntry() {
    release();
    SurfaceEntries::setHooks(nullptr, nullptr);
    current = nullptr;
  }
  HeldEntry(const HeldEntry&) = delete;
  HeldEntry& operator=(const HeldEntry&) = delete;

  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
      thread_.join();
    }
  }

  // How often a teardown found the thread inside so far.
  int looks() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return looks_;
  }

 private:
  static void holdCurrent() { current->holdUntilReleased(); }
  static void countLook() {
    const std::lock_guard<std::mutex> lock(current->mutex_);
    ++current->looks_;
  }

  void holdUntilReleased() {
    std::unique_lock<std::mutex> lock(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }

  inline static HeldEntry* current = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool released_ = false;
  int looks_ = 0;
  std::thread thread_;
};

}  // namespace kestrum
