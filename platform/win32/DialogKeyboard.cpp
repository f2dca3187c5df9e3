/*
 * Moves the focus and presses buttons in dialogs by keyboard. IsDialogMessageA asks the target
 * control through WM_GETDLGCODE which keys it keeps, acts on Tab, arrows, Enter and Escape itself
 * and sends the rest on. Tab walks a flattened list of the dialog's controls, arrows walk one
 * group of siblings, and both share the same wrapping search. The lists are rebuilt for each
 * search, so changed styles count at once.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

namespace {

// Controls the dialog manager may move to: shown and enabled by their own style (the dialog itself may not be
// shown yet while it is being made).
bool isUsable(const Window& control) {
  return (control.style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// Keeps the child order, which becomes the tab order. A WS_EX_CONTROLPARENT container is replaced
// by its own controls, and a hidden or disabled one drops its whole subtree.
void collectControls(HWND container, std::vector<HWND>& controls) {
  const Window* window = find(container);
  if (window == nullptr) {
    return;
  }
  for (HWND child : window->children) {
    const Window* control = find(child);
    if (!isUsable(*control)) {
      continue;
    }
    if ((control->exStyle & WS_EX_CONTROLPARENT) != 0) {
      collectControls(child, controls);
    } else {
      controls.push_back(child);
    }
  }
}

bool isTabStop(HWND control) {
  return (find(control)->style & WS_TABSTOP) != 0;
}

// The next (or previous) control after `from` in `controls` that passes the test, wrapping around; with `from`
// not among them, the first (or last) one.
template <typename Test>
HWND cycle(const std::vector<HWND>& controls, HWND from, bool previous, Test test) {
  const int count = static_cast<int>(controls.size());
  const auto at = std::find(controls.begin(), controls.end(), from);
  // A missing `from` starts one step outside the list. With three controls, going back from 3
  // gives (3 + 2) % 3 = 2, the last, and going on from -1 gives 0. Adding count - 1 keeps the
  // index from turning negative. A `from` in the list is tested last, so it can be the answer
  // itself.
  int index = at == controls.end() ? (previous ? count : -1) : static_cast<int>(at - controls.begin());
  for (int step = 0; step < count; ++step) {
    index = (index + (previous ? count - 1 : 1)) % count;
    if (test(controls[index])) {
      return controls[index];
    }
  }
  return nullptr;
}

void pressDefaultButton(HWND dialog, HWND focus, LRESULT code) {
  int id = IDOK;
  HWND button = nullptr;
  // A focused push button wins over the dialog's default; otherwise DM_GETDEFID names the id, with
  // IDOK as the fallback.
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 && find(focus) != nullptr) {
    id = find(focus)->id;
    button = focus;
  } else {
    const LRESULT defaultId = send(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) == DC_HASDEFID) {
      id = LOWORD(defaultId);
    }
    button = dialogItem(dialog, id);
  }
  const Window* target = find(button);
  if (target != nullptr && (target->style & WS_DISABLED) != 0) {
    return;
  }
  // Sent even when no control has the id, so a dialog without an OK button still hears Enter.
  send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void pressEscape(HWND dialog) {
  const HWND cancel = dialogItem(dialog, IDCANCEL);
  const Window* button = find(cancel);
  // A disabled cancel button blocks Escape; a missing one does not.
  if (button != nullptr && (button->style & WS_DISABLED) != 0) {
    return;
  }
  send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// The dialog manager's keys; false when the key is the control's own.
bool handleKey(HWND dialog, const MSG& message) {
  const LRESULT code = send(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
  const HWND focus = windowSystem().focus;
  if ((code & DLGC_WANTALLKEYS) != 0) {
    return false;
  }
  switch (message.wParam) {
    case VK_TAB:
      if ((code & DLGC_WANTTAB) != 0) {
        return false;
      }
      if (const HWND next = nextTabItem(dialog, focus, windowSystem().shiftDown)) {
        setFocus(next);
      }
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0) {
        return false;
      }
      const HWND next = nextGroupItem(dialog, focus, message.wParam == VK_LEFT || message.wParam == VK_UP);
      if (next != nullptr && next != focus) {
        setFocus(next);
        // Focus alone would leave the old choice standing; the click checks an automatic radio
        // button, clears its group and tells the parent.
        if ((send(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
          send(next, BM_CLICK, 0, 0);
        }
      }
      return true;
    }
    case VK_RETURN:
      pressDefaultButton(dialog, focus, code);
      return true;
    case VK_ESCAPE:
      pressEscape(dialog);
      return true;
    default:
      return false;
  }
}

}  // namespace

HWND nextTabItem(HWND dialog, HWND control, bool previous) {
  std::vector<HWND> controls;
  collectControls(dialog, controls);
  return cycle(controls, control, previous, isTabStop);
}

HWND nextGroupItem(HWND dialog, HWND control, bool previous) {
  const Window* window = find(control);
  if (window == nullptr || !isAncestorOrSelf(dialog, control) || control == dialog) {
    return nullptr;
  }
  // The group: the siblings from the WS_GROUP control at or before this one up to the next WS_GROUP control.
  const std::vector<HWND>& siblings = find(window->parent)->children;
  auto start = std::find(siblings.begin(), siblings.end(), control);
  while (start != siblings.begin() && (find(*start)->style & WS_GROUP) == 0) {
    --start;
  }
  auto end = start + 1;
  while (end != siblings.end() && (find(*end)->style & WS_GROUP) == 0) {
    ++end;
  }
  std::vector<HWND> group;
  for (auto at = start; at != end; ++at) {
    // The control itself stays in the list even when hidden or disabled, as the search needs its
    // position. Siblings A (WS_GROUP), B (disabled), C, D (WS_GROUP) give {A, C}, so the next
    // after C is A.
    if (isUsable(*find(*at)) || *at == control) {
      group.push_back(*at);
    }
  }
  return cycle(group, control, previous, [control](HWND candidate) {
    return candidate == control || isUsable(*find(candidate));
  });
}

}  // namespace headless

using namespace headless;

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  Entry entry;
  if (touch(hDlg, "IsDialogMessageA") == nullptr || lpMsg == nullptr || !isAncestorOrSelf(hDlg, lpMsg->hwnd)) {
    return FALSE;
  }
  if (lpMsg->message == WM_KEYDOWN && handleKey(hDlg, *lpMsg)) {
    return TRUE;
  }
  TranslateMessage(lpMsg);
  // The message is delivered here, so after TRUE the caller must not dispatch it again.
  send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  return TRUE;
}

// A null hCtl is not in the list, so the search answers the first tab stop, or the last with
// bPrevious.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Entry entry;
  touch(hDlg, "GetNextDlgTabItem");
  return nextTabItem(hDlg, hCtl, bPrevious != FALSE);
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Entry entry;
  touch(hDlg, "GetNextDlgGroupItem");
  return nextGroupItem(hDlg, hCtl, bPrevious != FALSE);
}
