#pragma once

namespace tessaron {

// The span of a gesture the plug-in makes in REAPER that is no touch of a parameter: a target's open ("Go there"
// selects a track, shows an FX or the action list) and the learn action's arming (selecting, with auto-arm) of its
// instance's track. REAPER reports what such a gesture changes at once, inside the call that made it; while a scope is
// open, those reports do not become the last touched parameter, so that the learn action still finds what the user
// touched. A target's set is the plug-in's own change too (OwnChangeScope), but no gesture: the user asked for that
// value, through a controller or the editor, and it becomes the last touched parameter as a touch in REAPER does.
// What REAPER reports after the call has returned is no longer told apart from the user's own touches.
// Scopes nest. Per thread (REAPER's main thread in practice): a scope and the reports made inside it run on one
// thread, and a report on another thread is never inside it.
class OwnGestureScope {
 public:
  OwnGestureScope();
  ~OwnGestureScope();
  OwnGestureScope(const OwnGestureScope&) = delete;
  OwnGestureScope& operator=(const OwnGestureScope&) = delete;

  // Whether the plug-in is making such a gesture on this thread now.
  static bool isOpen();
};

}  // namespace tessaron
