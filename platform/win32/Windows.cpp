#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Window {
  std::string title;
  HWND parent;
  DWORD threadId;
};

// The one window system of the process; windows may be made and asked about from any thread.
struct WindowSystem {
  std::mutex mutex;
  std::map<HWND, Window> windows;
  HWND activeWindow = nullptr;
  std::uintptr_t lastHandle = 0;

  HWND newHandle() {
    // Handles only need to be distinct and never reused; nothing dereferences them. Steps of 4 look like handles.
    lastHandle += 4;
    return reinterpret_cast<HWND>(0x10000 + lastHandle);
  }

  void destroy(HWND window) {
    std::vector<HWND> children;
    for (const auto& entry : windows) {
      if (entry.second.parent == window) {
        children.push_back(entry.first);
      }
    }
    for (HWND child : children) {
      destroy(child);
    }
    const HWND parent = windows.at(window).parent;
    windows.erase(window);
    if (activeWindow == window) {
      activeWindow = windows.count(parent) != 0 ? parent : nullptr;
    }
  }
};

WindowSystem& windowSystem() {
  static WindowSystem instance;
  return instance;
}

}  // namespace

HWND CreateWindowExA(DWORD, LPCSTR, LPCSTR lpWindowName, DWORD, int, int, int, int, HWND hWndParent, HMENU,
                     HINSTANCE, LPVOID) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (hWndParent != nullptr && system.windows.count(hWndParent) == 0) {
    return nullptr;
  }
  const HWND window = system.newHandle();
  system.windows[window] = Window{lpWindowName == nullptr ? "" : lpWindowName, hWndParent, GetCurrentThreadId()};
  return window;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (system.windows.count(hWnd) == 0) {
    return FALSE;
  }
  system.destroy(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  return system.windows.count(hWnd) != 0 ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const auto found = system.windows.find(hWnd);
  return found == system.windows.end() ? nullptr : found->second.parent;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) {
    return 0;
  }
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const auto found = system.windows.find(hWnd);
  const std::string title = found == system.windows.end() ? "" : found->second.title;
  const std::size_t copied = std::min<std::size_t>(title.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpString, title.data(), copied);
  lpString[copied] = '\0';
  return static_cast<int>(copied);
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const auto found = system.windows.find(hWnd);
  if (found == system.windows.end()) {
    return FALSE;
  }
  found->second.title = lpString == nullptr ? "" : lpString;
  return TRUE;
}

HWND GetActiveWindow() {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const auto found = system.windows.find(system.activeWindow);
  if (found == system.windows.end() || found->second.threadId != GetCurrentThreadId()) {
    return nullptr;
  }
  return system.activeWindow;
}

HWND SetActiveWindow(HWND hWnd) {
  WindowSystem& system = windowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const auto found = system.windows.find(hWnd);
  if (found == system.windows.end() || found->second.threadId != GetCurrentThreadId()) {
    return nullptr;
  }
  const HWND previous = system.activeWindow;
  system.activeWindow = hWnd;
  return previous;
}
