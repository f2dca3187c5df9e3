/*
 * Holds the lock, the one System instance and the handle lookups that the Win32 calls share. A
 * thread may lock again while it owns the lock, and only its last unlock frees the mutex. Released
 * gives the lock up at any depth and restores that depth when it ends.
 */
#include "platform/win32/WindowSystem.h"

namespace headless {

void SystemLock::lock() {
  // Only the owner stores its own id here, so a match proves this thread already holds the mutex.
  if (owner_.load() == std::this_thread::get_id()) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  depth_ = 1;
}

void SystemLock::unlock() {
  if (--depth_ == 0) {
    owner_.store(std::thread::id());
    mutex_.unlock();
  }
}

// The depth is copied before the unlock, because another thread may set it right after.
SystemLock::Released::Released(SystemLock& lock) : lock_(lock), depth_(lock.depth_) {
  lock_.depth_ = 0;
  lock_.owner_.store(std::thread::id());
  lock_.mutex_.unlock();
}

SystemLock::Released::~Released() {
  lock_.mutex_.lock();
  lock_.owner_.store(std::this_thread::get_id());
  lock_.depth_ = depth_;
}

System& windowSystem() {
  static System instance;
  return instance;
}

Window* find(HWND window) {
  System& system = windowSystem();
  const auto found = system.windows.find(window);
  return found == system.windows.end() ? nullptr : found->second.get();
}

Window* touch(HWND window, const char* function) {
  Window* found = find(window);
  if (found != nullptr && found->thread != GetCurrentThreadId()) {
    windowSystem().crossThreadCalls.push_back(
        HeadlessCrossThreadCall{function, window, found->thread, GetCurrentThreadId()});
  }
  return found;
}

}  // namespace headless

std::vector<HeadlessCrossThreadCall> Headless_CrossThreadCalls() {
  headless::Entry entry;
  return headless::windowSystem().crossThreadCalls;
}

void Headless_ClearCrossThreadCalls() {
  headless::Entry entry;
  headless::windowSystem().crossThreadCalls.clear();
}
