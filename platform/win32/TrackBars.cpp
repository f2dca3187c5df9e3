/*
 * Implements the track bar control: a position within a range, moved by messages, keys or a
 * simulated drag. Key moves and drags store the clamped position first and then tell the parent
 * through a scroll message, so the parent can read the new position while handling it. Setting the
 * position or range by message changes the state without telling the parent. The parent's handler
 * may destroy the bar, so it has to be looked up again after a notification.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

namespace {

int clamp(const Window& bar, LPARAM position) {
  // std::clamp needs its upper bound not to lie below the lower one. The minimum and maximum can
  // be set one after the other, so the minimum may pass the maximum for a while; the position then
  // sticks to the minimum.
  return static_cast<int>(std::clamp<LPARAM>(position, bar.rangeMin, std::max(bar.rangeMin, bar.rangeMax)));
}

// Tells the parent: WM_HSCROLL (WM_VSCROLL for a vertical bar) with lParam the track bar; the thumb codes carry the
// position in the high word.
void notifyScroll(HWND handle, int code, int position) {
  const Window* bar = find(handle);
  const UINT message = (bar->style & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
  const bool thumb = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  send(bar->parent, message, MAKEWPARAM(code, thumb ? position : 0), reinterpret_cast<LPARAM>(handle));
}

void moveByKey(HWND handle, WPARAM key) {
  Window* bar = find(handle);
  // A page is a fifth of the range but at least 1: 0 to 100 moves by 20, while 0 to 3 would give 0
  // and so moves by 1.
  const int page = std::max(1, (bar->rangeMax - bar->rangeMin) / 5);
  int code = 0;
  int position = bar->position;
  switch (key) {
    case VK_RIGHT:
    case VK_DOWN:
      code = TB_LINEDOWN;
      position += 1;
      break;
    case VK_LEFT:
    case VK_UP:
      code = TB_LINEUP;
      position -= 1;
      break;
    case VK_NEXT:
      code = TB_PAGEDOWN;
      position += page;
      break;
    case VK_PRIOR:
      code = TB_PAGEUP;
      position -= page;
      break;
    case VK_HOME:
      code = TB_TOP;
      position = bar->rangeMin;
      break;
    case VK_END:
      code = TB_BOTTOM;
      position = bar->rangeMax;
      break;
    default:
      return;
  }
  // The step may overshoot the range and is cut back here: a page down from 95 in 0 to 100 ends at
  // 100. The parent is told even when the position stays the same.
  bar->position = clamp(*bar, position);
  notifyScroll(handle, code, 0);
}

}  // namespace

void dragTrackBar(HWND handle, const std::vector<int>& positions) {
  int last = 0;
  for (int position : positions) {
    // Looked up anew for each step, because the notification of the step before may have destroyed
    // the bar.
    Window* bar = find(handle);
    if (bar == nullptr) {
      return;
    }
    last = clamp(*bar, position);
    bar->position = last;
    notifyScroll(handle, TB_THUMBTRACK, last);
  }
  if (find(handle) != nullptr) {
    notifyScroll(handle, TB_THUMBPOSITION, last);
  }
  if (find(handle) != nullptr) {
    notifyScroll(handle, TB_ENDTRACK, 0);
  }
}

LRESULT trackBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* bar = find(handle);
  switch (message) {
    case TBM_GETPOS:
      return bar->position;
    case TBM_GETRANGEMIN:
      return bar->rangeMin;
    case TBM_GETRANGEMAX:
      return bar->rangeMax;
    case TBM_SETPOS:
      bar->position = clamp(*bar, lParam);
      return 0;
    case TBM_SETRANGE:
      // The cast to short keeps the sign of a packed bound: 0xFFF6 becomes -10 and not 65526.
      bar->rangeMin = static_cast<short>(LOWORD(lParam));
      bar->rangeMax = static_cast<short>(HIWORD(lParam));
      bar->position = clamp(*bar, bar->position);
      return 0;
    case TBM_SETRANGEMIN:
      bar->rangeMin = static_cast<int>(lParam);
      bar->position = clamp(*bar, bar->position);
      return 0;
    case TBM_SETRANGEMAX:
      bar->rangeMax = static_cast<int>(lParam);
      bar->position = clamp(*bar, bar->position);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      setFocus(handle);
      return 0;
    case WM_KEYDOWN:
      moveByKey(handle, wParam);
      return 0;
    case WM_KEYUP:
      // The key codes from VK_PRIOR to VK_DOWN are the paging, Home, End and arrow keys, the same
      // ones that moveByKey handles, so releasing one of them ends the move.
      if (wParam >= VK_PRIOR && wParam <= VK_DOWN) {
        notifyScroll(handle, TB_ENDTRACK, 0);
      }
      return 0;
    default:
      return defaultProcedure(handle, message, wParam, lParam);
  }
}

}  // namespace headless

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // Nothing needs registering here; the call just checks that the caller filled in the structure's
  // size.
  return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
