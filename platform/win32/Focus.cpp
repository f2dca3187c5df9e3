/*
 * Keeps one focus window and one active window for the whole system and moves the focus between
 * windows. A move tells the old window first, then records the new one and its top-level window,
 * then tells the new one. Both steps can run program code, so handles are checked again in
 * between.
 */
#include "platform/win32/WindowSystem.h"

namespace headless {

void setFocus(HWND handle) {
  System& system = windowSystem();
  const HWND previous = system.focus;
  if (previous == handle || (handle != nullptr && find(handle) == nullptr)) {
    return;
  }
  if (find(previous) != nullptr) {
    send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  }
  // The old window's WM_KILLFOCUS handler may have destroyed the new one; then nothing has the
  // focus. Clearing the focus leaves the active window as it was.
  system.focus = find(handle) != nullptr ? handle : nullptr;
  if (system.focus != nullptr) {
    system.activeWindow = topLevelOf(handle);
    send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
}

void moveFocusOutOf(HWND window, HWND replacement) {
  const HWND focus = windowSystem().focus;
  // Acts only if the focus is on the window or inside it.
  if (focus != nullptr && isAncestorOrSelf(window, focus)) {
    setFocus(find(replacement) != nullptr ? replacement : nullptr);
  }
}

}  // namespace headless

using namespace headless;

HWND SetFocus(HWND hWnd) {
  Entry entry;
  if (hWnd != nullptr && touch(hWnd, "SetFocus") == nullptr) {
    return nullptr;
  }
  // Read first, since setFocus overwrites it.
  const HWND previous = windowSystem().focus;
  setFocus(hWnd);
  return previous;
}

HWND GetFocus() {
  Entry entry;
  const Window* focus = find(windowSystem().focus);
  // The focus is shared by all threads here, so a window of another thread is reported as null.
  return focus != nullptr && focus->thread == GetCurrentThreadId() ? focus->handle : nullptr;
}

HWND GetActiveWindow() {
  Entry entry;
  const Window* active = find(windowSystem().activeWindow);
  return active != nullptr && active->thread == GetCurrentThreadId() ? active->handle : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
  Entry entry;
  const Window* window = touch(hWnd, "SetActiveWindow");
  if (window == nullptr || window->thread != GetCurrentThreadId()) {
    return nullptr;
  }
  System& system = windowSystem();
  const HWND previous = system.activeWindow;
  // Only the record changes: no message is sent and the focus stays put.
  system.activeWindow = topLevelOf(hWnd);
  return previous;
}
