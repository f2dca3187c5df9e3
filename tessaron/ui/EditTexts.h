#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/win32/win32.h"
#include "tessaron/model/AliveToken.h"

namespace tessaron {

// The texts a dialog put into its edits. Leaving an edit commits only what the user changed: tabbing through a
// field writes nothing, rounds nothing and moves nothing in REAPER. What the user typed counts as changed even when
// it equals the text shown last: a field whose value lives in REAPER can show a value REAPER has left meanwhile
// without telling (automation, another script) or before the editor's next refresh, and typing that text must still
// set it. A refresh that arrives while the user is typing in an edit (it has the focus, and the user typed into it
// or it holds another text than the one shown last) waits until the focus leaves, so it does not overwrite the
// typed text.
//
// Threads: REAPER's main thread, like the edits.
class EditTexts {
 public:
  // Shows the text, or keeps it back while the user is typing in the edit.
  void show(HWND edit, const std::string& text);
  // The edit's text changed (EN_CHANGE): by the user's typing, unless `show` is setting it.
  void changed(HWND edit);
  // The edit lost the focus (EN_KILLFOCUS). When the user typed into it or its text differs from the one shown
  // last, `commit` gets the text; a commit that throws std::exception (a text that is not a number, a number out of
  // range) must have changed nothing and ends there. Afterwards, when there was a commit or a refresh waited,
  // `refresh` shows what the dialog holds now, so a refused or adjusted text gives way to the stored value. A commit
  // can close the instance and with it the dialog that owns this object (a value that runs an action removing the
  // instance's own FX): then leave returns at once, touching neither itself nor `refresh`.
  void leave(HWND edit, const std::function<void(const std::string&)>& commit, const std::function<void()>& refresh);
  // The window is gone: every edit starts afresh.
  void clear();

 private:
  std::map<HWND, std::string> shown;
  std::map<HWND, bool> waiting;
  // The edits the user typed into since their text was last shown.
  std::set<HWND> typed;
  // The edit whose text `show` is setting: its EN_CHANGE is no typing.
  HWND showing = nullptr;
  // The edit being left: refreshes reach it although it still has the focus.
  HWND leaving = nullptr;
  // Goes with the dialog that owns this object; a commit tells by it whether the dialog is still there.
  AliveToken aliveToken;
};

}  // namespace tessaron
