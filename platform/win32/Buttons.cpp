/*
 * Runs push buttons, check boxes, radio buttons and group boxes. Mouse, space key and BM_CLICK all
 * lead to one click routine, which updates the state of automatic types and then tells the parent.
 * The state lives in the Window record found by handle, and the type is read from its style for
 * each message, so a changed style counts from the next message on.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

namespace {

// The types are values in the low style bits, not flags that combine, so they are compared for
// equality after masking.
DWORD typeOf(const Window& button) {
  return button.style & BS_TYPEMASK;
}

bool hasCheckState(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
         type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// An automatic radio button clears the others of its group: the siblings from the WS_GROUP control before it up
// to the next WS_GROUP control.
void uncheckGroupOf(const Window& button) {
  const Window* parent = find(button.parent);
  if (parent == nullptr) {
    return;
  }
  // Each WS_GROUP sibling opens a new group; the empty check avoids a blank leading one. Automatic
  // radio buttons A (WS_GROUP), B, C (WS_GROUP) give {A, B} and {C}, so checking B clears A and
  // leaves C alone.
  std::vector<std::vector<HWND>> groups(1);
  for (HWND sibling : parent->children) {
    const Window* window = find(sibling);
    if (window != nullptr && (window->style & WS_GROUP) != 0 && !groups.back().empty()) {
      groups.emplace_back();
    }
    groups.back().push_back(sibling);
  }
  for (const std::vector<HWND>& group : groups) {
    if (std::find(group.begin(), group.end(), button.handle) == group.end()) {
      continue;
    }
    for (HWND member : group) {
      Window* window = find(member);
      if (window != nullptr && member != button.handle && typeOf(*window) == BS_AUTORADIOBUTTON) {
        window->checkState = BST_UNCHECKED;
      }
    }
  }
}

// Automatic buttons change their state first, so the parent reads the new state when it hears of the click.
void click(HWND handle) {
  Window* button = find(handle);
  if (button == nullptr) {
    return;
  }
  switch (typeOf(*button)) {
    case BS_AUTOCHECKBOX:
      button->checkState = button->checkState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      // Cycles 0 unchecked, 1 checked, 2 indeterminate and back to 0.
      button->checkState = (button->checkState + 1) % 3;
      break;
    case BS_AUTORADIOBUTTON:
      button->checkState = BST_CHECKED;
      uncheckGroupOf(*button);
      break;
    default:
      break;
  }
  notifyParent(handle, BN_CLICKED);
}

// The dialog keyboard code acts on these bits: a focused push button takes Enter itself, and a
// radio button reached by an arrow key gets clicked.
LRESULT dialogCodeOf(DWORD type) {
  switch (type) {
    case BS_GROUPBOX:
      return DLGC_STATIC;
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
      return DLGC_BUTTON;
  }
}

}  // namespace

LRESULT buttonProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* button = find(handle);
  const DWORD type = typeOf(*button);
  switch (message) {
    case BM_GETCHECK:
      return hasCheckState(type) ? button->checkState : BST_UNCHECKED;
    case BM_SETCHECK:
      if (hasCheckState(type)) {
        button->checkState = static_cast<int>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
      }
      return 0;
    case BM_GETSTATE:
      return button->checkState | (windowSystem().focus == handle ? BST_FOCUS : 0);
    case BM_SETSTYLE:
      // The high word holds the general window styles such as WS_VISIBLE and WS_GROUP, which must
      // survive the change.
      button->style = (button->style & 0xFFFF0000u) | LOWORD(wParam);
      return 0;
    case BM_CLICK:
      // Going through both mouse messages gives a click from code the same focus change as one by
      // mouse.
      send(handle, WM_LBUTTONDOWN, 0, 0);
      send(handle, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
      if (type != BS_GROUPBOX) {
        setFocus(handle);
      }
      return 0;
    case WM_LBUTTONUP:
      if (type != BS_GROUPBOX) {
        click(handle);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && windowSystem().focus == handle) {
        click(handle);
      }
      return 0;
    case WM_GETDLGCODE:
      return dialogCodeOf(type);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if ((button->style & BS_NOTIFY) != 0) {
        notifyParent(handle, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      }
      return 0;
    default:
      return defaultProcedure(handle, message, wParam, lParam);
  }
}

}  // namespace headless
