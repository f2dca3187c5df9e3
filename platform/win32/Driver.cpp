// The user's hands: actions a test takes as a person would, refused where a person could not take them.
#include "platform/win32/WindowSystem.h"

#include <functional>

namespace headless {

namespace {

// Gives the window if it is live, of this kind and within a user's reach, otherwise null. The
// pointer holds only until the next message, which may destroy the window.
Window* reachableOfKind(HWND handle, Kind kind) {
  Window* window = find(handle);
  return window != nullptr && window->kind == kind && isReachable(handle) ? window : nullptr;
}

// A pick from the opened list; `choose` names the index once the box has dropped down (it may fill itself then).
bool pick(HWND box, const std::function<int(const Window&)>& choose) {
  if (reachableOfKind(box, Kind::ComboBox) == nullptr) {
    return false;
  }
  send(box, WM_LBUTTONDOWN, 0, 0);
  // Asks for the open list outright, so the pick does not depend on what the click did.
  send(box, CB_SHOWDROPDOWN, TRUE, 0);
  // Looked up after the messages, so the index is chosen from the items as they are now.
  Window* opened = find(box);
  if (opened == nullptr) {
    return false;
  }
  const int index = choose(*opened);
  // A failed pick is not silent: the list has been open by now, and the parent hears
  // CBN_SELENDCANCEL before it closes.
  if (index < 0 || index >= static_cast<int>(opened->items.size())) {
    notifyParent(box, CBN_SELENDCANCEL);
    send(box, CB_SHOWDROPDOWN, FALSE, 0);
    return false;
  }
  // Stored before the parent is told, so a CBN_SELCHANGE handler that asks for the selection gets
  // the new one. `opened` is not used after this, as a handler may destroy the box.
  opened->selection = index;
  notifyParent(box, CBN_SELCHANGE);
  notifyParent(box, CBN_SELENDOK);
  send(box, CB_SHOWDROPDOWN, FALSE, 0);
  return true;
}

// The window itself counts. The climb follows parents, not owners, and gives null outside a
// dialog.
HWND nearestDialog(HWND handle) {
  const Window* window = find(handle);
  while (window != nullptr && window->kind != Kind::Dialog) {
    window = find(window->parent);
  }
  return window == nullptr ? nullptr : window->handle;
}

}  // namespace

}  // namespace headless

using namespace headless;

bool Headless_Click(HWND button) {
  Entry entry;
  const Window* window = reachableOfKind(button, Kind::Button);
  // A group box is of the Button kind too, but there is nothing on it to click.
  if (window == nullptr || (window->style & BS_TYPEMASK) == BS_GROUPBOX) {
    return false;
  }
  send(button, WM_LBUTTONDOWN, 0, 0);
  send(button, WM_LBUTTONUP, 0, 0);
  // True says that the click was delivered, not that the program did anything with it.
  return true;
}

bool Headless_PickComboItem(HWND comboBox, int index) {
  Entry entry;
  return pick(comboBox, [index](const Window&) { return index; });
}

bool Headless_PickComboItem(HWND comboBox, const std::string& text) {
  Entry entry;
  // Takes the first item whose text matches exactly, case included. The -1 for no match makes
  // pick() cancel.
  return pick(comboBox, [&text](const Window& box) {
    for (std::size_t i = 0; i < box.items.size(); ++i) {
      if (box.items[i].text == text) {
        return static_cast<int>(i);
      }
    }
    return -1;
  });
}

bool Headless_DropDownComboBox(HWND comboBox) {
  Entry entry;
  if (reachableOfKind(comboBox, Kind::ComboBox) == nullptr) {
    return false;
  }
  send(comboBox, WM_LBUTTONDOWN, 0, 0);
  send(comboBox, CB_SHOWDROPDOWN, TRUE, 0);
  return true;
}

bool Headless_Focus(HWND window) {
  Entry entry;
  if (find(window) == nullptr || !isReachable(window)) {
    return false;
  }
  setFocus(window);
  return true;
}

bool Headless_Type(HWND edit, const std::string& text, bool moveFocusAway) {
  Entry entry;
  const Window* window = reachableOfKind(edit, Kind::Edit);
  if (window == nullptr || (window->style & ES_READONLY) != 0) {
    return false;
  }
  send(edit, WM_LBUTTONDOWN, 0, 0);
  // The click can move the focus and so run program code; the edit may be gone.
  Window* typedInto = find(edit);
  if (typedInto == nullptr) {
    return false;
  }
  // The text is replaced as a whole, with no WM_CHAR, so the parent hears one EN_UPDATE and one
  // EN_CHANGE however long it is.
  typedInto->text = text;
  notifyParent(edit, EN_UPDATE);
  notifyParent(edit, EN_CHANGE);
  // A change handler may already have moved the focus; then it stays where it was put.
  if (moveFocusAway && windowSystem().focus == edit) {
    setFocus(nullptr);
  }
  return true;
}

void Headless_FocusNowhere() {
  Entry entry;
  setFocus(nullptr);
}

bool Headless_PressKey(UINT virtualKey, bool shift) {
  {
    // This Entry ends with the block, before the messages are dispatched.
    Entry entry;
    System& system = windowSystem();
    // Keys go to the focused window, or to the active one when nothing has the focus.
    const HWND target = find(system.focus) != nullptr ? system.focus : system.activeWindow;
    if (find(target) == nullptr) {
      return false;
    }
    // Stays set until the dispatching below is over, so code handling the key finds Shift as
    // given.
    system.shiftDown = shift;
    post(target, WM_KEYDOWN, virtualKey, 1);
    // A repeat count of 1, with the two top bits saying that the key was down and is now released.
    post(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
  }
  Headless_DispatchMessages();
  Entry entry;
  windowSystem().shiftDown = false;
  return true;
}

int Headless_DispatchMessages() {
  int taken = 0;
  MSG message;
  // Runs until the queue is empty, so messages posted by handlers on the way are taken and counted
  // too. WM_QUIT ends the loop uncounted.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // the host's own loop is to see it
      break;
    }
    ++taken;
    HWND dialog = nullptr;
    {
      Entry entry;
      dialog = nearestDialog(message.hwnd);
    }
    // The dialog gets the first chance, for keys such as Tab, Enter and Escape; what it does not
    // take is dispatched in the usual way.
    if (dialog == nullptr || !IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return taken;
}

bool Headless_DragTrackBar(HWND trackBar, const std::vector<int>& positions) {
  Entry entry;
  if (reachableOfKind(trackBar, Kind::TrackBar) == nullptr) {
    return false;
  }
  send(trackBar, WM_LBUTTONDOWN, 0, 0);
  dragTrackBar(trackBar, positions);
  return true;
}

bool Headless_Scroll(HWND window, int code, int trackPosition) {
  Entry entry;
  Window* scrolled = find(window);
  if (scrolled == nullptr || !isReachable(window) || (scrolled->style & WS_VSCROLL) == 0) {
    return false;
  }
  int position = 0;
  // Only the thumb codes carry a position. It is also kept in the bar, because the message has
  // just 16 bits for it: 70000 would arrive as 4464.
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    ScrollBarState& bar = scrolled->bars[SB_VERT];
    bar.trackPosition = clampedScrollPosition(bar, trackPosition);
    position = bar.trackPosition;
  }
  send(window, WM_VSCROLL, MAKEWPARAM(code, position), 0);
  // Each scroll ends with one SB_ENDSCROLL, as when the mouse button is let go.
  if (code != SB_ENDSCROLL) {
    send(window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  }
  return true;
}

bool Headless_Wheel(HWND window, int delta) {
  Entry entry;
  const Window* target = find(window);
  if (target == nullptr || !isReachable(window)) {
    return false;
  }
  const RECT rect = screenRect(*target);
  // The delta travels as a signed 16-bit value in the high word, so -120 becomes 0xFF88. The
  // pointer is put at the window's centre, in screen coordinates.
  send(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
       MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  return true;
}

bool Headless_ClickCloseBox(HWND window) {
  Entry entry;
  const Window* target = find(window);
  // Only a top-level window with WS_SYSMENU has a close box.
  if (target == nullptr || !isReachable(window) || (target->style & WS_CHILD) != 0 ||
      (target->style & WS_SYSMENU) == 0) {
    return false;
  }
  send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}
