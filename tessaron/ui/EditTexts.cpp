/*
 * Keeps refreshes from overwriting an edit the user is typing in. While a focused edit holds typed
 * text, show only notes that a refresh waits; leave then commits the typing and calls refresh to
 * catch up.
 */
#include "tessaron/ui/EditTexts.h"

#include <exception>

#include "tessaron/ui/Dialog.h"

namespace tessaron {

void EditTexts::show(HWND edit, const std::string& text) {
  // The edit being left is exempt, so the refresh started by leave can rewrite it even while it
  // has the focus.
  if (edit != leaving && GetFocus() == edit) {
    const auto known = shown.find(edit);
    if (known != shown.end() && (typed.count(edit) != 0 || Dialog::getText(edit) != known->second)) {
      waiting[edit] = true;
      return;
    }
  }
  shown[edit] = text;
  waiting.erase(edit);
  typed.erase(edit);
  if (Dialog::getText(edit) != text) {
    // Lets changed ignore a notification caused by setting the text here.
    showing = edit;
    Dialog::setText(edit, text);
    showing = nullptr;
  }
}

void EditTexts::changed(HWND edit) {
  if (edit != showing) {
    typed.insert(edit);
  }
}

void EditTexts::leave(HWND edit, const std::function<void(const std::string&)>& commit,
                      const std::function<void()>& refresh) {
  const std::string text = Dialog::getText(edit);
  const auto known = shown.find(edit);
  const bool wasTyped = typed.erase(edit) != 0;
  const bool changed = wasTyped || known == shown.end() || known->second != text;
  const bool refreshWaits = waiting.count(edit) != 0;
  if (!changed && !refreshWaits) {
    return;
  }
  struct Leaving {
    HWND& slot;
    const AliveToken alive;
    // commit or refresh can destroy this object, and slot refers into it; the token guards the
    // reset, which also happens when refresh throws.
    ~Leaving() {
      if (alive.isAlive()) {
        slot = nullptr;
      }
    }
  } leavingNow{leaving, aliveToken.acquire()};
  leaving = edit;
  if (changed) {
    try {
      commit(text);
    } catch (const std::exception&) {
      // Typed text is outside input: a text that is not a number leaves the mapping as it is.
    }
    if (!leavingNow.alive.isAlive()) {
      return;
    }
  }
  refresh();
}

void EditTexts::clear() {
  shown.clear();
  waiting.clear();
  typed.clear();
  showing = nullptr;
  leaving = nullptr;
}

}  // namespace tessaron
