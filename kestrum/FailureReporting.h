#pragma once

#include <exception>
#include <string>

#include "platform/rx/UnhandledError.h"

namespace kestrum {

// REAPER's console for the whole process, and the texts by which failures explain themselves there. Only REAPER's
// main thread may write to the console, so text from other threads (the host's state thread, the audio thread)
// waits until the next main-loop tick shows it. Failures that escaped the code that should have handled them (a
// main-thread task, a stream handler) must not end REAPER: they are written to the console instead.

// The console line for a failure: the context, then the exception's message. Any thread.
std::string describeFailure(const std::string& context, std::exception_ptr failure);

// The exception library's verbose diagnostic of a failure, by which a failed state load explains itself. For a
// standard exception it reads "Dynamic exception type: <type>\nstd::exception::what: <message>\n". Any thread.
std::string failureDiagnostic(const std::exception_ptr& failure);

// Writes the text to REAPER's console at once on the main thread (see MainThread.h), else keeps it for
// showPendingConsoleText. The text is shown unchanged; callers end their lines themselves. Any thread.
void showOnConsole(std::string text);

// showOnConsole(describeFailure(context, failure)). Any thread.
void reportFailure(const std::string& context, std::exception_ptr failure);

// Counts a failure on the audio thread, where describing it would allocate: the next main-loop tick writes
// "<fixedText> (<count> time(s), dropped)" to the console. `fixedText` must live as long as the process (a literal);
// a few different texts are kept apart, any further ones share one line. Allocates nothing and takes no lock. Any
// thread.
void countRealTimeFailure(const char* fixedText) noexcept;

// Writes the text that other threads left, and the counted failures. Main thread (the main-loop tick).
void showPendingConsoleText();

// Routes the reactive library's unhandled errors to reportFailure. Returns the handler that was installed before,
// for putting back. Main thread.
rx::UnhandledErrorHandler routeUnhandledStreamErrorsToConsole();

}  // namespace kestrum
