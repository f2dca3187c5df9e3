#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "tessaron/model/AliveToken.h"

namespace tessaron {

// Keeps a dialog's window updates on REAPER's main thread. A change seen on the main thread refreshes at once. The
// model changes on the main thread only (the host's state thread hands states over to it and changes nothing
// itself), but should a change be seen on another thread all the same, the dialog's whole refresh is posted to the
// main thread, once: further changes before it runs ride on the same post. The post does nothing once the dialog
// is gone (its alive token).
class MainThreadRefresh {
 public:
  // refreshAll: what a posted refresh does. Main thread.
  explicit MainThreadRefresh(std::function<void()> refreshAll);
  MainThreadRefresh(const MainThreadRefresh&) = delete;
  MainThreadRefresh& operator=(const MainThreadRefresh&) = delete;

  // Runs `refresh` now when called on the main thread, else posts refreshAll. Any thread (inside REAPER).
  void run(const AliveToken& dialogAlive, const std::function<void()>& refresh);

  // Whether the calling thread is REAPER's main thread (as kestrum/MainThread.h recorded it). Any thread.
  static bool onMainThread();

 private:
  std::function<void()> refreshAll_;
  std::shared_ptr<std::atomic<bool>> posted_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace tessaron
