#include "kestrum/FailureReporting.h"

#include <atomic>

#include <concurrentqueue/concurrentqueue.h>

#include "platform/reaper/reaper.h"

namespace kestrum {

namespace {

// Process-wide and never tied to a wrapper object, so a report from another thread can never reach an object
// that the main thread is destroying.
struct PendingReports {
  std::atomic<DWORD> mainThreadId{0};
  moodycamel::ConcurrentQueue<std::string> texts;
};

PendingReports& pendingReports() {
  static PendingReports reports;
  return reports;
}

}  // namespace

std::string describeFailure(const std::string& context, std::exception_ptr failure) {
  std::string reason = "unknown error";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  return context + ": " + reason + "\n";
}

void reportFailure(const std::string& context, std::exception_ptr failure) {
  std::string text = describeFailure(context, failure);
  if (GetCurrentThreadId() == pendingReports().mainThreadId.load()) {
    ShowConsoleMsg(text.c_str());
  } else {
    pendingReports().texts.enqueue(std::move(text));
  }
}

void showPendingFailureReports() {
  std::string text;
  while (pendingReports().texts.try_dequeue(text)) {
    ShowConsoleMsg(text.c_str());
  }
}

rx::UnhandledErrorHandler routeUnhandledStreamErrorsToConsole(DWORD mainThreadId) {
  pendingReports().mainThreadId.store(mainThreadId);
  return rx::setUnhandledErrorHandler(
      [](std::exception_ptr failure) { reportFailure("Unhandled error", failure); });
}

}  // namespace kestrum
