/*
 * Works out where windows and their client areas lie, and moves, resizes and reorders them. A
 * child's stored rectangle is relative to its parent's client area, a top-level window's to the
 * screen. screenRect and clientScreenRect call each other up the parent chain to turn one into the
 * other. Changes of place go through placeWindow, which stores the rectangle before it tells the
 * window.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

int systemMetric(int index) {
  const UINT dpi = windowSystem().display.systemDpi;
  // Sizes are kept for 96 dpi and follow the system's dpi, not a window's own: the caption of 23
  // becomes 35 at 144 dpi. The screen size and the thin border are not scaled.
  const auto scaled = [dpi](int pixelsAt96) { return MulDiv(pixelsAt96, static_cast<int>(dpi), 96); };
  switch (index) {
    case SM_CXSCREEN:
      return 1920;
    case SM_CYSCREEN:
      return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return scaled(17);
    case SM_CYCAPTION:
      return scaled(23);
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return scaled(3);
    case SM_CXFRAME:
    case SM_CYFRAME:
      return scaled(4);
    default:
      return 0;
  }
}

Frame nonClientFrame(const Window& window) {
  int edge = 0;
  // The order matters: WS_CAPTION contains the bits of both WS_DLGFRAME and WS_BORDER, so a
  // captioned window without a thick frame gets the dialog edge, not the thin one.
  if ((window.style & WS_THICKFRAME) != 0) {
    edge = systemMetric(SM_CXFRAME);
  } else if ((window.style & WS_DLGFRAME) != 0 || (window.exStyle & WS_EX_DLGMODALFRAME) != 0) {
    edge = systemMetric(SM_CXDLGFRAME);
  } else if ((window.style & WS_BORDER) != 0) {
    edge = systemMetric(SM_CXBORDER);
  }
  if ((window.exStyle & WS_EX_CLIENTEDGE) != 0) {
    edge += 2;
  }
  // WS_CAPTION is two bits, and both must be set; WS_BORDER alone makes no caption.
  const bool caption = (window.style & WS_CAPTION) == WS_CAPTION;
  // At 96 dpi a captioned window with a vertical scroll bar gets 3 on the left, 3 + 23 = 26 on
  // top, 3 + 17 = 20 on the right and 3 at the bottom.
  return Frame{edge, edge + (caption ? systemMetric(SM_CYCAPTION) : 0),
               edge + ((window.style & WS_VSCROLL) != 0 ? systemMetric(SM_CXVSCROLL) : 0),
               edge + ((window.style & WS_HSCROLL) != 0 ? systemMetric(SM_CYHSCROLL) : 0)};
}

POINT clientOrigin(HWND handle) {
  const Window* window = find(handle);
  if (window == nullptr) {
    // No window means the screen, whose origin is 0, 0; MapWindowPoints relies on this.
    return POINT{0, 0};
  }
  const RECT client = clientScreenRect(*window);
  return POINT{client.left, client.top};
}

RECT screenRect(const Window& window) {
  if (window.parent == nullptr) {
    return window.rect;
  }
  const POINT origin = clientOrigin(window.parent);
  return RECT{window.rect.left + origin.x, window.rect.top + origin.y, window.rect.right + origin.x,
              window.rect.bottom + origin.y};
}

RECT clientScreenRect(const Window& window) {
  const RECT outer = screenRect(window);
  const Frame frame = nonClientFrame(window);
  const RECT client{outer.left + frame.left, outer.top + frame.top, outer.right - frame.right,
                    outer.bottom - frame.bottom};
  // A window smaller than its frame gets an empty client area, not a negative one.
  return RECT{client.left, client.top, std::max(client.left, client.right), std::max(client.top, client.bottom)};
}

void placeWindow(HWND handle, RECT rect) {
  Window* window = find(handle);
  if (window == nullptr) {
    return;
  }
  const RECT before = window->rect;
  // Stored before the messages go out, so their handlers see the new place. An unchanged rectangle
  // sends nothing.
  window->rect = rect;
  const Frame frame = nonClientFrame(*window);
  const bool moved = before.left != rect.left || before.top != rect.top;
  const bool resized = before.right - before.left != rect.right - rect.left ||
                       before.bottom - before.top != rect.bottom - rect.top;
  if (moved) {
    // WM_MOVE carries the corner of the client area, not of the window, hence the frame.
    send(handle, WM_MOVE, 0, MAKELPARAM(rect.left + frame.left, rect.top + frame.top));
  }
  if (resized) {
    // The WM_MOVE handler may have destroyed or resized the window, so the size is read afresh.
    if (const Window* sized = find(handle)) {
      const RECT client = clientScreenRect(*sized);
      send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
  }
}

namespace {

// The parent's list of children is the z-order, topmost first. A window without a parent is left
// as it is.
void reorder(Window& window, HWND insertAfter) {
  Window* parent = find(window.parent);
  if (parent == nullptr) {
    return;
  }
  std::vector<HWND>& siblings = parent->children;
  // Taken out first, so that the window is not listed twice.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
  if (insertAfter == HWND_TOP) {
    siblings.insert(siblings.begin(), window.handle);
  } else if (insertAfter == HWND_BOTTOM) {
    siblings.push_back(window.handle);
  } else {
    const auto at = std::find(siblings.begin(), siblings.end(), insertAfter);
    // If insertAfter is not a sibling, the window goes to the bottom.
    siblings.insert(at == siblings.end() ? siblings.end() : at + 1, window.handle);
  }
}

}  // namespace

}  // namespace headless

using namespace headless;

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Entry entry;
  const Window* window = touch(hWnd, "GetWindowRect");
  if (window == nullptr || lpRect == nullptr) {
    return FALSE;
  }
  *lpRect = screenRect(*window);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Entry entry;
  const Window* window = touch(hWnd, "GetClientRect");
  if (window == nullptr || lpRect == nullptr) {
    return FALSE;
  }
  const RECT client = clientScreenRect(*window);
  *lpRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  Entry entry;
  Window* window = touch(hWnd, "SetWindowPos");
  if (window == nullptr) {
    return FALSE;
  }
  RECT rect = window->rect;
  if ((uFlags & SWP_NOMOVE) == 0) {
    // Moving keeps the size, and the size below is measured from the moved corner: 10, 10, 110, 60
    // moved to 50, 50 becomes 50, 50, 150, 100.
    rect = RECT{X, Y, X + (rect.right - rect.left), Y + (rect.bottom - rect.top)};
  }
  if ((uFlags & SWP_NOSIZE) == 0) {
    rect.right = rect.left + std::max(cx, 0);
    rect.bottom = rect.top + std::max(cy, 0);
  }
  if ((uFlags & SWP_NOZORDER) == 0) {
    // Done before placeWindow, whose messages may destroy the window; after that only the handle
    // is used.
    reorder(*window, hWndInsertAfter);
  }
  placeWindow(hWnd, rect);
  if ((uFlags & SWP_SHOWWINDOW) != 0) {
    // Shown or hidden only once it is in place. With both flags given, showing wins.
    showWindow(hWnd, true);
  } else if ((uFlags & SWP_HIDEWINDOW) != 0) {
    showWindow(hWnd, false);
  }
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  // The null here equals HWND_TOP, so SWP_NOZORDER is what keeps the window at its place in the
  // order.
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  Entry entry;
  touch(hWndFrom, "MapWindowPoints");
  touch(hWndTo, "MapWindowPoints");
  const POINT from = clientOrigin(hWndFrom);
  const POINT to = clientOrigin(hWndTo);
  // From a client origin of 100, 50 to one of 30, 20, each point gets 70, 30 added.
  const LONG dx = from.x - to.x;
  const LONG dy = from.y - to.y;
  // Without points nothing is changed, but the offset is still returned.
  for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  // Checked here because MapWindowPoints takes a dead window for the screen and would leave the
  // point unchanged.
  if (!IsWindow(hWnd) || lpPoint == nullptr) {
    return FALSE;
  }
  MapWindowPoints(nullptr, hWnd, lpPoint, 1);
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  if (!IsWindow(hWnd) || lpPoint == nullptr) {
    return FALSE;
  }
  MapWindowPoints(hWnd, nullptr, lpPoint, 1);
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  Entry entry;
  return systemMetric(nIndex);
}
