// The user's hands on Windows: each action sends the control the messages a user's mouse or keyboard would make it
// get, so that the control itself moves the focus, changes its state and tells its parent, as it does for a user.
#include "platform/win32/headless.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

bool isOfClass(HWND window, const char* className) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpiA(name, className) == 0;
}

// Shown and enabled, with every ancestor: a user can reach it.
bool reachable(HWND window) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return false;
  for (HWND each = window; each != nullptr;
       each = (GetWindowLongPtrA(each, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(each) : nullptr) {
    if (!IsWindowEnabled(each)) return false;
  }
  return true;
}

bool reachableOfClass(HWND window, const char* className) {
  return reachable(window) && isOfClass(window, className);
}

LPARAM middleOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return MAKELPARAM(client.right / 2, client.bottom / 2);
}

// A press and release of the left button in the window's middle.
void clickInto(HWND window) {
  const LPARAM point = middleOf(window);
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageA(window, WM_LBUTTONUP, 0, point);
}

// The box opened by a click into it: it takes the focus and drops its list down (CBN_DROPDOWN: it may refill
// itself). Only drop-down lists are clicked into (a box with an edit would give the click to its edit); a list
// already open stays so, as a pick then chooses from it.
bool dropDown(HWND box) {
  if (!reachableOfClass(box, "ComboBox") || (GetWindowLongPtrA(box, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) return false;
  if (SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0) == FALSE) clickInto(box);
  return SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

// A pick from the opened list; `choose` names the index once the box has dropped down.
bool pick(HWND box, const std::function<int(HWND)>& choose) {
  if (!dropDown(box)) return false;
  const int index = choose(box);
  if (index < 0 || index >= static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0))) {
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);  // CBN_SELENDCANCEL, CBN_CLOSEUP
    return false;
  }
  // The item selected in the list, and the list telling the box of it as it does when the item is clicked
  // (LBN_SELCHANGE): the box closes the list and tells its parent.
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  GetComboBoxInfo(box, &parts);
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(parts.hwndList), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(parts.hwndList));
  return true;
}

void setShift(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  keys[VK_LSHIFT] = keys[VK_SHIFT];
  SetKeyboardState(keys);
}

}  // namespace

bool Headless_Click(HWND button) {
  if (!reachableOfClass(button, "Button") ||
      (GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
    return false;
  }
  clickInto(button);
  return true;
}

bool Headless_PickComboItem(HWND comboBox, int index) {
  return pick(comboBox, [index](HWND) { return index; });
}

bool Headless_PickComboItem(HWND comboBox, const std::string& text) {
  return pick(comboBox, [&text](HWND box) {
    return static_cast<int>(SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str())));
  });
}

bool Headless_DropDownComboBox(HWND comboBox) {
  return dropDown(comboBox);
}

bool Headless_Focus(HWND window) {
  if (!reachable(window)) return false;
  SetFocus(window);
  return true;
}

bool Headless_Type(HWND edit, const std::string& text, bool moveFocusAway) {
  if (!reachableOfClass(edit, "Edit") || (GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY) != 0) return false;
  clickInto(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  if (moveFocusAway && GetFocus() == edit) SetFocus(nullptr);
  return true;
}

void Headless_FocusNowhere() {
  SetFocus(nullptr);
}

bool Headless_PressKey(UINT virtualKey, bool shift) {
  const HWND target = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
  if (target == nullptr) return false;
  setShift(shift);
  PostMessageA(target, WM_KEYDOWN, virtualKey, 1);
  PostMessageA(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
  Headless_DispatchMessages();
  setShift(false);
  return true;
}

bool Headless_DragTrackBar(HWND trackBar, const std::vector<int>& positions) {
  if (!reachableOfClass(trackBar, TRACKBAR_CLASSA)) return false;
  SetFocus(trackBar);
  const UINT message = (GetWindowLongPtrA(trackBar, GWL_STYLE) & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
  const int lowest = static_cast<int>(SendMessageA(trackBar, TBM_GETRANGEMIN, 0, 0));
  const int highest = static_cast<int>(SendMessageA(trackBar, TBM_GETRANGEMAX, 0, 0));
  const auto tell = [&](int code, int position) {
    SendMessageA(GetParent(trackBar), message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(trackBar));
  };
  int last = static_cast<int>(SendMessageA(trackBar, TBM_GETPOS, 0, 0));
  for (int position : positions) {
    last = std::clamp(position, lowest, highest);
    SendMessageA(trackBar, TBM_SETPOS, TRUE, last);
    tell(TB_THUMBTRACK, last);
  }
  tell(TB_THUMBPOSITION, last);
  tell(TB_ENDTRACK, 0);
  return true;
}

bool Headless_Scroll(HWND window, int code, int trackPosition) {
  if (!reachable(window) || (GetWindowLongPtrA(window, GWL_STYLE) & WS_VSCROLL) == 0) return false;
  const int position = code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? trackPosition : 0;
  SendMessageA(window, WM_VSCROLL, MAKEWPARAM(code, position), 0);
  if (code != SB_ENDSCROLL) SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  return true;
}

bool Headless_Wheel(HWND window, int delta) {
  if (!reachable(window)) return false;
  RECT frame{};
  GetWindowRect(window, &frame);
  SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
               MAKELPARAM((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
  return true;
}

bool Headless_ClickCloseBox(HWND window) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  if (!reachable(window) || (style & WS_CHILD) != 0 || (style & WS_SYSMENU) == 0) return false;
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

namespace {

BOOL CALLBACK collectWindow(HWND window, LPARAM windows) {
  // The system's own windows of the thread (its input method's, say) stay.
  if (!isOfClass(window, "IME") && !isOfClass(window, "MSCTFIME UI")) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  }
  return TRUE;
}

}  // namespace

void Headless_DestroyAllWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), collectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (IsWindow(window)) DestroyWindow(window);
  }
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}
