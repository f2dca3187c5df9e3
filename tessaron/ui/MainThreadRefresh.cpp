#include "tessaron/ui/MainThreadRefresh.h"

#include "kestrum/Reaper.h"

namespace tessaron {

MainThreadRefresh::MainThreadRefresh(std::function<void()> refreshAll) : refreshAll_(std::move(refreshAll)) {}

bool MainThreadRefresh::onMainThread() {
  return GetCurrentThreadId() == kestrum::Reaper::instance().mainThreadId();
}

void MainThreadRefresh::run(const AliveToken& dialogAlive, const std::function<void()>& refresh) {
  if (onMainThread()) {
    refresh();
    return;
  }
  if (posted_->exchange(true)) {
    return;
  }
  kestrum::Reaper::instance().executeLaterInMainThreadFast(
      [this, alive = dialogAlive.acquire(), posted = posted_] {
        posted->store(false);
        if (alive.isAlive()) {
          refreshAll_();
        }
      });
}

}  // namespace tessaron
