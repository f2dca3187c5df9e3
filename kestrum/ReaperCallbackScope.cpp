#include "kestrum/ReaperCallbackScope.h"

#include <exception>
#include <utility>
#include <vector>

#include "kestrum/FailureReporting.h"

namespace kestrum {

namespace {

// Process-wide and main-thread only, never members of a singleton: the work they hold may destroy the singletons.
int& depth() {
  static int callbacks = 0;
  return callbacks;
}

std::vector<std::function<void()>>& deferredWork() {
  static std::vector<std::function<void()>> work;
  return work;
}

void runReportingFailure(const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (...) {
    try {
      reportFailure("Error in work deferred to the end of REAPER's callback", std::current_exception());
    } catch (...) {
    }
  }
}

}  // namespace

ReaperCallbackScope::ReaperCallbackScope() { ++depth(); }

ReaperCallbackScope::~ReaperCallbackScope() {
  if (depth() > 1) {
    --depth();
    return;
  }
  // Still counted as inside while the work runs: work that defers more (a teardown closing a window that tears down
  // more) joins this round instead of running in the middle of another item.
  for (std::size_t i = 0; i < deferredWork().size(); ++i) {
    const std::function<void()> work = std::move(deferredWork()[i]);
    runReportingFailure(work);
  }
  deferredWork().clear();
  --depth();
}

bool ReaperCallbackScope::isActive() { return depth() > 0; }

void ReaperCallbackScope::runOutsideCallbacks(std::function<void()> work) {
  if (!isActive()) {
    runReportingFailure(work);
    return;
  }
  deferredWork().push_back(std::move(work));
}

}  // namespace kestrum
