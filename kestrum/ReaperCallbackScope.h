#pragma once

#include <functional>

namespace kestrum {

// Marks one of REAPER's callbacks into the wrapper as running (the control surface's main-loop tick and change
// notifications, the command hook, and the plug-in's window procedures, which the window system calls on REAPER's
// behalf), and holds the work that must wait until no such callback is on the stack.
//
// REAPER closes a plug-in instance inside the call that removes it, and such a call can come from inside a callback
// (a mapping's action run by the tick). When that instance is the last one, its close would take the wrapper's
// singletons (the very control surface whose tick is running) down with it; deferred, that teardown runs when the
// outermost callback returns, after the callback has stopped touching what it is in. A main-loop tick that REAPER
// starts inside such a callback (a modal dialog's loop) runs nothing for the same reason
// (HelperControlSurface::Run).
//
// Per thread: what is on the stack is a thread's own matter. REAPER makes its callbacks on its main thread; older
// versions also report an FX parameter set on the thread that set it (another extension's worker, say), where the
// surface only records the report, outside any scope, for the main thread's next tick to replay. Nothing done on
// another thread makes the main thread's tick skip its work or keeps the main thread's deferred work waiting, and the
// work deferred on a thread runs only when that thread's outermost callback returns, never on another one.
class ReaperCallbackScope {
 public:
  ReaperCallbackScope();
  // Leaving the thread's outermost callback runs the work deferred on this thread, in the order it came; a failing
  // item is reported and the others still run.
  ~ReaperCallbackScope();
  ReaperCallbackScope(const ReaperCallbackScope&) = delete;
  ReaperCallbackScope& operator=(const ReaperCallbackScope&) = delete;

  // Whether one of REAPER's callbacks into the wrapper is running on the calling thread.
  static bool isActive();
  // Runs the work now when no callback is running on the calling thread, else when its outermost one returns. The
  // work must not rely on anything the callback is in: it runs after the callback's object may be gone.
  static void runOutsideCallbacks(std::function<void()> work);
};

}  // namespace kestrum
