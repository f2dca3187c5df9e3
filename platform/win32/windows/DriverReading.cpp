// The user's eyes on Windows: what a test reads off the windows, as the controls answer it.
#include "platform/win32/headless.h"

#include <string>
#include <vector>

namespace {

std::string classOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Climbs from a child window to its parent and stops at the first window without WS_CHILD, because
// GetParent would return the owner of a popup; a disabled owner therefore does not make its dialog
// count as disabled. A null window skips the loop and is turned down by the last check.
bool enabledWithAncestors(HWND window) {
  for (HWND each = window; each != nullptr; each = (GetWindowLongPtrA(each, GWL_STYLE) & WS_CHILD) != 0
                                                        ? GetParent(each)
                                                        : nullptr) {
    if (!IsWindowEnabled(each)) return false;
  }
  return IsWindow(window) != FALSE;
}

RECT clientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // The rectangle is passed as its two corner points, hence the count of 2; the null target window
  // stands for the screen.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// WS_CHILD decides two fields: a child reports its parent and control id, while a top-level window
// reports its owner and 0, as it has no control id.
HeadlessWindow describe(HWND window, int depth) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  RECT frame{};
  GetWindowRect(window, &frame);
  return HeadlessWindow{window,
                        (style & WS_CHILD) != 0 ? GetParent(window) : GetWindow(window, GW_OWNER),
                        depth,
                        classOf(window),
                        (style & WS_CHILD) != 0 ? GetDlgCtrlID(window) : 0,
                        static_cast<DWORD>(style),
                        static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)),
                        Headless_Text(window),
                        frame,
                        clientOnScreen(window),
                        IsWindowVisible(window) != FALSE,
                        enabledWithAncestors(window)};
}

// Records a window before its children, siblings in Z order, so the entries below a window follow
// it directly with greater depths: a dialog holding a group box and a button gives depths 0, 1, 1.
void walk(HWND window, int depth, std::vector<HeadlessWindow>& windows) {
  windows.push_back(describe(window, depth));
  // A combo box's edit and list are its own parts, which the headless Win32 does not have either.
  if (lstrcmpiA(windows.back().className.c_str(), "ComboBox") == 0) return;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    walk(child, depth + 1, windows);
  }
}

}  // namespace

std::vector<HeadlessWindow> Headless_Walk(HWND window) {
  std::vector<HeadlessWindow> windows;
  if (IsWindow(window)) walk(window, 0, windows);
  return windows;
}

HeadlessWindow Headless_Describe(HWND window) {
  return IsWindow(window) ? describe(window, 0) : HeadlessWindow{};
}

std::string Headless_Text(HWND window) {
  // The length leaves out the terminating NUL, so one more character is reserved: "OK" needs 3,
  // and the copied count of 2 then cuts the string back.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

int Headless_CheckState(HWND button) {
  return static_cast<int>(SendMessageA(button, BM_GETCHECK, 0, 0));
}

HeadlessComboBox Headless_ComboBox(HWND comboBox) {
  // A window of another class gets this result: no items, no selection, closed.
  HeadlessComboBox box{{}, -1, false};
  if (lstrcmpiA(classOf(comboBox).c_str(), "ComboBox") != 0) return box;
  const int count = static_cast<int>(SendMessageA(comboBox, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string text(static_cast<std::size_t>(SendMessageA(comboBox, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(comboBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    box.items.push_back({text, static_cast<LPARAM>(SendMessageA(comboBox, CB_GETITEMDATA, i, 0))});
  }
  // CB_GETCURSEL answers -1 (CB_ERR) when nothing is selected.
  box.selection = static_cast<int>(SendMessageA(comboBox, CB_GETCURSEL, 0, 0));
  box.droppedDown = SendMessageA(comboBox, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
  return box;
}

HeadlessTrackBar Headless_TrackBar(HWND trackBar) {
  return {static_cast<int>(SendMessageA(trackBar, TBM_GETRANGEMIN, 0, 0)),
          static_cast<int>(SendMessageA(trackBar, TBM_GETRANGEMAX, 0, 0)),
          static_cast<int>(SendMessageA(trackBar, TBM_GETPOS, 0, 0))};
}

HeadlessScrollBar Headless_ScrollBar(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  // Only a window's own bars are accepted, so SB_CTL gives the zeroed result too, as does a window
  // without scroll data.
  if ((bar != SB_HORZ && bar != SB_VERT) || !GetScrollInfo(window, bar, &info)) {
    return HeadlessScrollBar{0, 0, 0, 0, 0, false};
  }
  // Range and position can outlast a hidden bar, so whether it is shown is read from the style
  // bit.
  const LONG_PTR shownStyle = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  return HeadlessScrollBar{info.nMin,     info.nMax,      info.nPage,
                           info.nPos,     info.nTrackPos, (GetWindowLongPtrA(window, GWL_STYLE) & shownStyle) != 0};
}
