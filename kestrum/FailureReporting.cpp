#include "kestrum/FailureReporting.h"

#include <boost/exception/diagnostic_information.hpp>
#include <concurrentqueue/concurrentqueue.h>

#include "kestrum/MainThread.h"
#include "platform/reaper/reaper.h"

namespace kestrum {

namespace {

// Process-wide and never tied to a wrapper object, so text from another thread can never reach an object that the
// main thread is destroying.
moodycamel::ConcurrentQueue<std::string>& pendingTexts() {
  static moodycamel::ConcurrentQueue<std::string> texts;
  return texts;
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

std::string failureDiagnostic(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    return boost::current_exception_diagnostic_information(true);
  }
}

void showOnConsole(std::string text) {
  if (isMainThread()) {
    ShowConsoleMsg(text.c_str());
  } else {
    pendingTexts().enqueue(std::move(text));
  }
}

void reportFailure(const std::string& context, std::exception_ptr failure) {
  showOnConsole(describeFailure(context, failure));
}

void showPendingConsoleText() {
  std::string text;
  while (pendingTexts().try_dequeue(text)) {
    ShowConsoleMsg(text.c_str());
  }
}

rx::UnhandledErrorHandler routeUnhandledStreamErrorsToConsole() {
  return rx::setUnhandledErrorHandler(
      [](std::exception_ptr failure) { reportFailure("Unhandled error", failure); });
}

}  // namespace kestrum
