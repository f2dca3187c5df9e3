/*
 * Brings failure texts from any thread to REAPER's console by two routes. Text raised off the main
 * thread waits in a concurrent queue, while real-time failures only raise a counter in a fixed
 * table of atomics. showPendingConsoleText() empties both on the main thread, the queue first.
 */
#include "kestrum/FailureReporting.h"

#include <array>
#include <atomic>
#include <string>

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

// Counted failures: a fixed table, claimed slot by slot; the last slot takes every text that finds no room.
struct CountedFailure {
  std::atomic<const char*> text{nullptr};
  std::atomic<int> count{0};
};
constexpr int countedFailureSlots = 8;

std::array<CountedFailure, countedFailureSlots>& countedFailures() {
  static std::array<CountedFailure, countedFailureSlots> failures;
  return failures;
}

void showCountedFailures() {
  for (CountedFailure& failure : countedFailures()) {
    // Reads and resets in one step, so a failure counted meanwhile shows up at the next call
    // instead of getting lost.
    const int count = failure.count.exchange(0);
    const char* text = failure.text.load();
    if (count > 0 && text) {
      ShowConsoleMsg((std::string(text) + " (" + std::to_string(count) + " time(s), dropped)\n").c_str());
    }
  }
}

}  // namespace

void countRealTimeFailure(const char* fixedText) noexcept {
  std::array<CountedFailure, countedFailureSlots>& failures = countedFailures();
  for (int i = 0; i < countedFailureSlots; ++i) {
    CountedFailure& slot = failures[static_cast<std::size_t>(i)];
    const char* expected = nullptr;
    const bool last = i + 1 == countedFailureSlots;
    // A failed exchange leaves the slot's present text in expected, so the second test finds a
    // slot already claimed for this text. Pointers are compared, not characters. A claimed slot
    // keeps its text; a ninth different text is counted under the text of the eighth slot.
    if (slot.text.compare_exchange_strong(expected, fixedText) || expected == fixedText || last) {
      slot.count.fetch_add(1);
      return;
    }
  }
}

// The failure must hold an exception, as rethrowing a null pointer is undefined. Anything not
// derived from std::exception reads "unknown error".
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
  // The queue keeps the order of texts from one thread, but not between threads.
  while (pendingTexts().try_dequeue(text)) {
    ShowConsoleMsg(text.c_str());
  }
  showCountedFailures();
}

rx::UnhandledErrorHandler routeUnhandledStreamErrorsToConsole() {
  return rx::setUnhandledErrorHandler(
      [](std::exception_ptr failure) { reportFailure("Unhandled error", failure); });
}

}  // namespace kestrum
