#pragma once

#include <mutex>

namespace tessaron {

// The lock of an instance's control input, and the gate through which REAPER's audio hook reaches the instance.
//
// The lock serialises what the two MIDI roads share: feeding and resetting the scanners and emitting on the
// instance's MIDI stream (the host's MIDI call and REAPER's audio hook may run on different threads). It is not the
// framework's mutex on purpose: a state load holds that one for the whole load, and the audio thread must never
// wait that long. It is recursive because a handler of the MIDI stream may reset the scanners.
//
// The gate: an audio-hook handler may already be running when the instance unsubscribes from device MIDI, so the
// handler holds this object by a shared handle and passes through it; the instance closes the gate when it is
// destroyed, which waits for such a handler to finish, and nothing passes afterwards.
//
// Threads: any.
class ControlInputGate {
 public:
  std::recursive_mutex& mutex() { return mutex_; }

  // Runs the work under the lock unless the gate is closed.
  template <class F>
  void passThrough(F work) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (open_) {
      work();
    }
  }

  void close() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    open_ = false;
  }

 private:
  std::recursive_mutex mutex_;
  bool open_ = true;
};

}  // namespace tessaron
