#pragma once

#include <exception>
#include <string>

#include "platform/rx/UnhandledError.h"
#include "platform/win32/win32.h"

namespace kestrum {

// Failures that escaped the code that should have handled them (a main-thread task, a stream handler) must not end
// REAPER: they are written to REAPER's console instead. Only REAPER's main thread may write to the console, so
// reports from other threads (above all the audio thread) wait there until the next main-loop tick shows them.

// The console line for a failure: the context, then the exception's message. Any thread.
std::string describeFailure(const std::string& context, std::exception_ptr failure);

// Shows the report at once on the main thread, else keeps it for showPendingFailureReports. Any thread.
void reportFailure(const std::string& context, std::exception_ptr failure);

// Writes the reports that other threads left. Main thread (the main-loop tick).
void showPendingFailureReports();

// Makes `mainThreadId` the thread whose reports go out at once, and routes the reactive library's unhandled
// errors to reportFailure. Returns the handler that was installed before, for putting back. Main thread.
rx::UnhandledErrorHandler routeUnhandledStreamErrorsToConsole(DWORD mainThreadId);

}  // namespace kestrum
