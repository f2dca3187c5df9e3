/*
 * Reads and changes the state a window carries: shown, enabled, text, id, styles and user data.
 * The Win32 calls take the lock through Entry and look the window up with touch, so that a call
 * from a foreign thread is recorded, then work on the fields or use the helpers in headless, which
 * expect the lock to be held. Text is asked for and set by message, so the window's procedure has
 * the say over it. Since send may run a program's procedure, a pointer is looked up again or left
 * alone afterwards.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace headless {

bool isVisible(HWND handle) {
  const Window* window = find(handle);
  if (window == nullptr) {
    return false;
  }
  // Starts at the window itself and climbs until a top-level window's null parent ends the loop;
  // one hidden ancestor is enough for false.
  for (; window != nullptr; window = find(window->parent)) {
    if ((window->style & WS_VISIBLE) == 0) {
      return false;
    }
  }
  return true;
}

bool isReachable(HWND handle) {
  if (!isVisible(handle)) {
    return false;
  }
  for (const Window* window = find(handle); window != nullptr; window = find(window->parent)) {
    if ((window->style & WS_DISABLED) != 0) {
      return false;
    }
  }
  return true;
}

void showWindow(HWND handle, bool show) {
  Window* window = find(handle);
  if (window == nullptr || ((window->style & WS_VISIBLE) != 0) == show) {
    return;
  }
  send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The procedure may have destroyed the window while it handled WM_SHOWWINDOW, so the earlier
  // pointer is not used again.
  window = find(handle);
  if (window == nullptr) {
    return;
  }
  if (show) {
    window->style |= WS_VISIBLE;
    return;
  }
  window->style &= ~static_cast<DWORD>(WS_VISIBLE);
  moveFocusOutOf(handle, (window->style & WS_CHILD) != 0 ? window->parent : nullptr);
}

bool setText(HWND window, const std::string& text) {
  return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

std::string textOf(HWND window) {
  const LRESULT length = send(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) {
    return "";
  }
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // A negative answer counts as 0; cast directly it would become a huge length.
  return std::string(buffer.data(), static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
}

}  // namespace headless

using namespace headless;

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) {
    return 0;
  }
  Entry entry;
  if (touch(hWnd, "GetWindowTextA") == nullptr) {
    lpString[0] = '\0';
    return 0;
  }
  return static_cast<int>(send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) {
  Entry entry;
  if (touch(hWnd, "GetWindowTextLengthA") == nullptr) {
    return 0;
  }
  return static_cast<int>(send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  Entry entry;
  if (touch(hWnd, "SetWindowTextA") == nullptr) {
    return FALSE;
  }
  return setText(hWnd, lpString == nullptr ? "" : lpString) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Entry entry;
  const Window* window = touch(hWnd, "ShowWindow");
  if (window == nullptr) {
    return FALSE;
  }
  // Read before showWindow, whose messages may leave the pointer stale. It is the window's own
  // bit, whatever its ancestors show.
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  showWindow(hWnd, nCmdShow != SW_HIDE);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  Entry entry;
  touch(hWnd, "IsWindowVisible");
  return isVisible(hWnd) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Entry entry;
  Window* window = touch(hWnd, "EnableWindow");
  if (window == nullptr) {
    return FALSE;
  }
  const bool wasDisabled = (window->style & WS_DISABLED) != 0;
  // Already as asked: for a disabled window and bEnable FALSE this compares true with true, and
  // returns without WM_ENABLE or a focus change.
  if (wasDisabled == (bEnable == FALSE)) {
    return wasDisabled ? TRUE : FALSE;
  }
  if (bEnable != FALSE) {
    window->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    window->style |= WS_DISABLED;
    moveFocusOutOf(hWnd, nullptr);
  }
  send(hWnd, WM_ENABLE, bEnable != FALSE ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Entry entry;
  const Window* window = touch(hWnd, "IsWindowEnabled");
  return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND hWnd) {
  Entry entry;
  const Window* window = touch(hWnd, "GetDlgCtrlID");
  return window == nullptr || (window->style & WS_CHILD) == 0 ? 0 : window->id;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  Entry entry;
  const Window* window = touch(hWnd, "GetWindowLongPtrA");
  if (window == nullptr) {
    return 0;
  }
  switch (nIndex) {
    case GWL_STYLE:
      // Going through LONG keeps the sign, so a style with the top bit set, such as WS_POPUP,
      // comes back negative.
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWL_ID:
      return window->id;
    case GWLP_USERDATA:
      return window->userData;
    default:
      return 0;
  }
}

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  // A foreign-thread call is recorded under GetWindowLongPtrA, and user data wider than a LONG
  // loses its upper part.
  return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Entry entry;
  Window* window = touch(hWnd, "SetWindowLongPtrA");
  if (window == nullptr) {
    return 0;
  }
  LONG_PTR previous = 0;
  switch (nIndex) {
    case GWL_STYLE:
      previous = static_cast<LONG>(window->style);
      window->style = static_cast<DWORD>(dwNewLong);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG>(window->exStyle);
      window->exStyle = static_cast<DWORD>(dwNewLong);
      break;
    case GWL_ID:
      previous = window->id;
      window->id = static_cast<int>(dwNewLong);
      break;
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = dwNewLong;
      break;
    default:
      break;
  }
  return previous;
}
