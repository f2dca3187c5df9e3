#include "platform/iplug/RecursiveMutex.h"

#include "platform/realtime/AudioThread.h"

void RecursiveMutex::lock() {
  if (isHeldByCurrentThread()) {
    ++lockCount;
    return;
  }
#ifndef NDEBUG
  // The audio thread must never wait for the framework's mutex: a state load holds it for its whole length.
  if (rt::isAudioThread()) {
    rt::reportViolation("the framework's mutex");
  }
#endif
  criticalSection.lock();
  owner.store(std::this_thread::get_id());
  lockCount = 1;
}

bool RecursiveMutex::try_lock() {
  if (isHeldByCurrentThread()) {
    ++lockCount;
    return true;
  }
  if (!criticalSection.try_lock()) {
    return false;
  }
  owner.store(std::this_thread::get_id());
  lockCount = 1;
  return true;
}

void RecursiveMutex::unlock() {
  if (--lockCount > 0) {
    return;
  }
  owner.store(std::thread::id());
  criticalSection.unlock();
}

bool RecursiveMutex::isHeldByCurrentThread() const {
  return owner.load() == std::this_thread::get_id();
}
