#pragma once

#include <memory>
#include <utility>

namespace tessaron {

// The span of a change the plug-in makes in REAPER itself: a target's set, with the mode's and source's work around
// it (a mapping's control, the editor's value fields), a target's open ("Go there"), and the learn action's arming of
// its instance's track. REAPER reports such a change back at once, inside the call that made it, and code of ours
// can run from there (learning, the editor, a state handed over, a list change). What REAPER reports after that
// call has returned is no longer told apart from the user's own touches.
// While a scope is open:
//   - those reports are the plug-in's own change, not a touch of the user's: target learning (a mapping's, the
//     header's filter, of any instance) skips them;
//   - the set or open (and a mapping's mode and source) are on the stack, so a source, mode or target replaced
//     meanwhile is retired, not destroyed: it goes when the outermost scope closes, once the set or open has done all
//     it does (the rule for calls that can close or replace, tessaron/model/AliveToken.h, for a mapping's parts).
// Scopes nest; the mapping that controls keeps itself alive through its caller's handle. Per thread (REAPER's main
// thread in practice): a scope, the changes inside it and the replacements they cause run on one thread.
class OwnChangeScope {
 public:
  OwnChangeScope();
  // The outermost scope destroys what was retired inside it, in the order it came.
  ~OwnChangeScope();
  OwnChangeScope(const OwnChangeScope&) = delete;
  OwnChangeScope& operator=(const OwnChangeScope&) = delete;

  // Whether the plug-in is changing REAPER on this thread now.
  static bool isOpen();

  // Destroys the object now, or, while a scope is open, when the outermost one closes.
  template <class T, class D>
  static void retire(std::unique_ptr<T, D> object) {
    if (!object) {
      return;
    }
    if (isOpen()) {
      keep(std::shared_ptr<void>(std::move(object)));
    } else {
      object.reset();
    }
  }

 private:
  static void keep(std::shared_ptr<void> object);
};

}  // namespace tessaron
