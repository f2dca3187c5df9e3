#include "tessaron/ui/MainThreadRefresh.h"

#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"

namespace tessaron {

MainThreadRefresh::MainThreadRefresh(std::function<void()> refreshAll) : refreshAll_(std::move(refreshAll)) {}

// The recorded main thread, not the wrapper singleton's: asking the singleton from another thread would create it
// there when it is missing.
bool MainThreadRefresh::onMainThread() { return kestrum::isMainThread(); }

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
