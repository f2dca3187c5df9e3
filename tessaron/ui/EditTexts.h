#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/win32/win32.h"
#include "tessaron/model/AliveToken.h"

namespace tessaron {

// The texts a dialog put into its edits. Leaving an edit commits only what the user changed: tabbing through a
// field writes nothing, rounds nothing and moves nothing in REAPER. A refresh that arrives while the user is typing
// in an edit (it has the focus and holds another text than the one shown last) waits until the focus leaves, so it
// does not overwrite the typed text.
//
// Threads: REAPER's main thread, like the edits.
class EditTexts {
 public:
  // Shows the text, or keeps it back while the user is typing in the edit.
  void show(HWND edit, const std::string& text);
  // The edit lost the focus (EN_KILLFOCUS). When its text differs from the one shown last, `commit` gets it; a
  // commit that throws std::exception (a text that is not a number, a number out of range) must have changed
  // nothing and ends there. Afterwards, when the text differed or a refresh waited, `refresh` shows what the
  // dialog holds now, so a refused or adjusted text gives way to the stored value. A commit can close the instance
  // and with it the dialog that owns this object (a value that runs an action removing the instance's own FX): then
  // leave returns at once, touching neither itself nor `refresh`.
  void leave(HWND edit, const std::function<void(const std::string&)>& commit, const std::function<void()>& refresh);
  // The window is gone: every edit starts afresh.
  void clear();

 private:
  std::map<HWND, std::string> shown;
  std::map<HWND, bool> waiting;
  // The edit being left: refreshes reach it although it still has the focus.
  HWND leaving = nullptr;
  // Goes with the dialog that owns this object; a commit tells by it whether the dialog is still there.
  AliveToken aliveToken;
};

}  // namespace tessaron
