/*
 * Keeps the range, page and position of a window's two scroll bars and shows or hides the bars
 * through the window's style bits. Setting the range or page works out whether there is anything
 * to scroll, and a bar that appears or vanishes makes the window hear WM_SIZE. Positions set here
 * pass through one clamping function, so they stay within the range less the visible page.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

int clampedScrollPosition(const ScrollBarState& bar, int position) {
  // The last position is the one where the page touches the end: 0 to 99 with a page of 10 gives
  // 99 - 10 + 1 = 90. A page of 0 counts as 1, which gives 99.
  const int last = bar.max - std::max<int>(static_cast<int>(bar.page), 1) + 1;
  return std::max(bar.min, std::min(position, last));
}

namespace {

ScrollBarState* barOf(Window* window, int bar) {
  // The bar number is used as an index into the window's bars, so other values such as SB_BOTH
  // must be stopped here.
  if (window == nullptr || (bar != SB_HORZ && bar != SB_VERT)) {
    return nullptr;
  }
  return &window->bars[bar];
}

DWORD styleOf(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// Showing or hiding a bar changes the client area, which the window hears as WM_SIZE.
void showBar(HWND handle, int bar, bool show) {
  Window* window = find(handle);
  const bool shown = (window->style & styleOf(bar)) != 0;
  // Leaving early when nothing changes also ends the recursion when a WM_SIZE handler sets the
  // scroll info again.
  if (shown == show) {
    return;
  }
  if (show) {
    window->style |= styleOf(bar);
  } else {
    window->style &= ~styleOf(bar);
  }
  // Measured after the style has changed, so that the message carries the new client size.
  const RECT client = clientScreenRect(*window);
  send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
}

}  // namespace

}  // namespace headless

using namespace headless;

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL) {
  Entry entry;
  ScrollBarState* bar = barOf(touch(hwnd, "SetScrollInfo"), nBar);
  if (bar == nullptr || lpsi == nullptr) {
    return 0;
  }
  if ((lpsi->fMask & SIF_RANGE) != 0) {
    bar->min = lpsi->nMin;
    bar->max = std::max(lpsi->nMin, lpsi->nMax);
  }
  if ((lpsi->fMask & SIF_PAGE) != 0) {
    bar->page = lpsi->nPage;
  }
  // Computed in long long because the span of two ints may not fit an int. The page is then held
  // to the range, so it cannot exceed what there is to show.
  const long long range = static_cast<long long>(bar->max) - bar->min + 1;
  bar->page = static_cast<UINT>(std::min<long long>(bar->page, range));
  if ((lpsi->fMask & SIF_POS) != 0) {
    bar->position = lpsi->nPos;
  }
  bar->position = clampedScrollPosition(*bar, bar->position);
  bar->trackPosition = clampedScrollPosition(*bar, bar->trackPosition);
  // Copied before showBar, whose WM_SIZE runs window code that may move the bar or destroy the
  // window; bar is not read after that call.
  const int position = bar->position;
  // A range of 0 to 99 with a page of 100 has 100 units, no more than the page, so the bar is
  // hidden. SIF_DISABLENOSCROLL leaves its visibility as it was.
  if ((lpsi->fMask & (SIF_RANGE | SIF_PAGE)) != 0 && (lpsi->fMask & SIF_DISABLENOSCROLL) == 0) {
    // A bar is there only while there is something to scroll.
    const bool needed = bar->page == 0 ? bar->max > bar->min : range > static_cast<long long>(bar->page);
    showBar(hwnd, nBar, needed);
  }
  return position;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  Entry entry;
  const ScrollBarState* bar = barOf(touch(hwnd, "GetScrollInfo"), nBar);
  if (bar == nullptr || lpsi == nullptr) {
    return FALSE;
  }
  if ((lpsi->fMask & SIF_RANGE) != 0) {
    lpsi->nMin = bar->min;
    lpsi->nMax = bar->max;
  }
  if ((lpsi->fMask & SIF_PAGE) != 0) {
    lpsi->nPage = bar->page;
  }
  if ((lpsi->fMask & SIF_POS) != 0) {
    lpsi->nPos = bar->position;
  }
  if ((lpsi->fMask & SIF_TRACKPOS) != 0) {
    lpsi->nTrackPos = bar->trackPosition;
  }
  return TRUE;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the new one. It does
// not change whether the bar is shown.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL) {
  Entry entry;
  ScrollBarState* bar = barOf(touch(hWnd, "SetScrollPos"), nBar);
  if (bar == nullptr) {
    return 0;
  }
  const int previous = bar->position;
  bar->position = clampedScrollPosition(*bar, nPos);
  return previous;
}

int GetScrollPos(HWND hWnd, int nBar) {
  Entry entry;
  const ScrollBarState* bar = barOf(touch(hWnd, "GetScrollPos"), nBar);
  return bar == nullptr ? 0 : bar->position;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  Entry entry;
  if (touch(hWnd, "ShowScrollBar") == nullptr) {
    return FALSE;
  }
  if (wBar == SB_HORZ || wBar == SB_BOTH) {
    showBar(hWnd, SB_HORZ, bShow != FALSE);
  }
  if (wBar == SB_VERT || wBar == SB_BOTH) {
    showBar(hWnd, SB_VERT, bShow != FALSE);
  }
  return TRUE;
}
