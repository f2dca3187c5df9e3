#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// The framework's recursive mutex: a critical section with its owner thread and a lock count, so the thread that holds
// it can take it again (the dispatcher holds it around every host call, and the plug-in's own operations take it once
// more). Meets the standard Lockable requirements, so std::lock_guard works with it.
// Any thread may call every operation; unlock only by the owning thread.
class RecursiveMutex {
public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

  // Whether the calling thread holds the mutex (tests and guards use it).
  bool isHeldByCurrentThread() const;

private:
  std::mutex criticalSection;
  std::atomic<std::thread::id> owner{};
  int lockCount = 0;  // touched only by the owner
};
