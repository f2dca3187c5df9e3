#include "kestrum/ReaperCallbackScope.h"

#include <exception>
#include <utility>
#include <vector>

#include "kestrum/FailureReporting.h"

namespace kestrum {

namespace {

// Per thread (a stray callback on another thread counts only there), and never members of a singleton: the work they
// hold may destroy the singletons.
struct Callbacks {
  int depth = 0;
  std::vector<std::function<void()>> deferredWork;
};

Callbacks& callbacks() {
  thread_local Callbacks onThisThread;
  return onThisThread;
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

ReaperCallbackScope::ReaperCallbackScope() { ++callbacks().depth; }

ReaperCallbackScope::~ReaperCallbackScope() {
  Callbacks& running = callbacks();
  if (running.depth > 1) {
    --running.depth;
    return;
  }
  // Still counted as inside while the work runs: work that defers more (a teardown closing a window that tears down
  // more) joins this round instead of running in the middle of another item.
  for (std::size_t i = 0; i < running.deferredWork.size(); ++i) {
    const std::function<void()> work = std::move(running.deferredWork[i]);
    runReportingFailure(work);
  }
  running.deferredWork.clear();
  --running.depth;
}

bool ReaperCallbackScope::isActive() { return callbacks().depth > 0; }

void ReaperCallbackScope::runOutsideCallbacks(std::function<void()> work) {
  if (!isActive()) {
    runReportingFailure(work);
    return;
  }
  callbacks().deferredWork.push_back(std::move(work));
}

}  // namespace kestrum
