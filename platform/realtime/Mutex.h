#pragma once

#include <mutex>

#include "platform/realtime/AudioThread.h"

namespace rt {

// The project's lock for state that the audio thread may look at but never wait for. It is a std::mutex that, in
// Debug builds, reports a blocking lock() taken inside an AudioThreadScope (see AudioThread.h); try_lock() is always
// allowed, since it never waits: audio-thread code that finds the lock taken skips its work for this block.
// Lockable, so std::lock_guard and std::unique_lock take it. Any thread.
class Mutex {
 public:
  // `name` says what the lock guards; it is printed when the lock is taken on the audio thread.
  explicit Mutex(const char* name) : name_(name) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() {
#ifndef NDEBUG
    if (isAudioThread()) {
      reportViolation(name_);
    }
#endif
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  [[maybe_unused]] const char* name_;  // read only where the check is compiled in (not in Release)
  std::mutex mutex_;
};

}  // namespace rt
