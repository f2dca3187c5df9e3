/*
 * Answers questions about a pretend display: dpi, device contexts, system colours and dialog base
 * units, with the rounding division that the scaling code relies on. The settings live in one
 * Display inside windowSystem(), which the Headless_ setters change and the queries read under an
 * Entry. A dpi set for one top-level window takes precedence over the system's.
 */
#include "platform/win32/WindowSystem.h"

#include <cstdlib>

namespace headless {

UINT dpiOf(HWND window) {
  const Display& display = windowSystem().display;
  // The map is keyed by top-level windows, so a child answers with the dpi of the window it sits
  // in.
  const auto found = display.windowDpi.find(topLevelOf(window));
  return found == display.windowDpi.end() ? display.systemDpi : found->second;
}

namespace {

// A device context is the window it was asked for, dressed as a handle; the screen's is 1.
HDC contextOf(HWND window) {
  return window == nullptr ? reinterpret_cast<HDC>(1) : reinterpret_cast<HDC>(window);
}

}  // namespace

}  // namespace headless

using namespace headless;

UINT GetDpiForWindow(HWND hwnd) {
  Entry entry;
  return touch(hwnd, "GetDpiForWindow") == nullptr ? 0 : dpiOf(hwnd);
}

HDC GetDC(HWND hWnd) {
  Entry entry;
  if (hWnd != nullptr && touch(hWnd, "GetDC") == nullptr) {
    return nullptr;
  }
  return contextOf(hWnd);
}

// GetDC allocates nothing, so there is nothing to free.
int ReleaseDC(HWND, HDC hDC) {
  return hDC == nullptr ? 0 : 1;
}

int GetDeviceCaps(HDC hdc, int index) {
  Entry entry;
  if (hdc == nullptr || (index != LOGPIXELSX && index != LOGPIXELSY)) {
    return 0;
  }
  // The system's dpi, even for the context of a window that has its own; dpiOf gives that one.
  return static_cast<int>(windowSystem().display.systemDpi);
}

DWORD GetSysColor(int nIndex) {
  // Indexed by the COLOR_ constants, so the order matters: COLOR_WINDOW, 5, gives white.
  static const COLORREF colours[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(0, 84, 227),    RGB(122, 150, 223), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
  };
  if (nIndex < 0 || nIndex >= static_cast<int>(sizeof colours / sizeof colours[0])) {
    return 0;
  }
  return colours[nIndex];
}

// Multiplies in 64 bits, so the product cannot overflow, and rounds halves away from zero by
// working on magnitudes: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 * 6 / 4 gives -11. A zero
// divisor or a result beyond 32 bits gives -1.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) {
    return -1;
  }
  const long long product = static_cast<long long>(nNumber) * nNumerator;
  const long long half = std::llabs(static_cast<long long>(nDenominator)) / 2;
  const bool negative = (product < 0) != (nDenominator < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(nDenominator));
  const long long result = negative ? -magnitude : magnitude;
  if (result > 0x7fffffffLL || result < -0x7fffffffLL - 1) {
    return -1;
  }
  return static_cast<int>(result);
}

LONG GetDialogBaseUnits() {
  Entry entry;
  const Display& display = windowSystem().display;
  // The horizontal unit is in the low word, the vertical one in the high word.
  return MAKELONG(display.dialogBaseUnitX, display.dialogBaseUnitY);
}

void Headless_SetSystemDpi(UINT dpi) {
  Entry entry;
  windowSystem().display.systemDpi = dpi;
}

void Headless_SetWindowDpi(HWND topLevelWindow, UINT dpi) {
  Entry entry;
  std::map<HWND, UINT>& windowDpi = windowSystem().display.windowDpi;
  // Zero takes the window's own dpi away. The handle is not looked up for this, so it also works
  // after the window is gone.
  if (dpi == 0) {
    windowDpi.erase(topLevelWindow);
  } else if (find(topLevelWindow) != nullptr) {
    windowDpi[topLevelOf(topLevelWindow)] = dpi;
  }
}

void Headless_SetDpiForWindowAvailable(bool available) {
  Entry entry;
  windowSystem().display.dpiForWindowAvailable = available;
}

void Headless_SetDialogBaseUnits(int x, int y) {
  Entry entry;
  windowSystem().display.dialogBaseUnitX = x;
  windowSystem().display.dialogBaseUnitY = y;
}

void Headless_SetDialogFontBaseUnits(int x, int y) {
  Entry entry;
  windowSystem().display.fontBaseUnitX = x;
  windowSystem().display.fontBaseUnitY = y;
}

void Headless_ResetDisplay() {
  Entry entry;
  // This also forgets the dpi values set for single windows.
  windowSystem().display = Display();
}
