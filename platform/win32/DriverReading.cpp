// The user's eyes: what a test reads off the windows, as a person would see it.
#include "platform/win32/WindowSystem.h"

namespace headless {

namespace {

// Climbs from the window itself through its parents and stops at the first disabled one; owners
// are not looked at.
bool isEnabledWithAncestors(HWND handle) {
  for (const Window* window = find(handle); window != nullptr; window = find(window->parent)) {
    if ((window->style & WS_DISABLED) != 0) {
      return false;
    }
  }
  // For a dead handle the loop does not run at all, and this turns the answer into false.
  return find(handle) != nullptr;
}

// Takes a snapshot of the window. It comes back empty if the window is dead or dies while its text
// is being read.
HeadlessWindow describe(HWND handle, int depth) {
  const std::string text = textOf(handle);  // may run a program's procedure: look the window up afterwards
  const Window* window = find(handle);
  if (window == nullptr) {
    return HeadlessWindow{};
  }
  return HeadlessWindow{handle,
                        window->parent != nullptr ? window->parent : window->owner,
                        depth,
                        window->className,
                        window->id,
                        window->style,
                        window->exStyle,
                        text,
                        screenRect(*window),
                        clientScreenRect(*window),
                        isVisible(handle),
                        isEnabledWithAncestors(handle)};
}

// Adds the window before its children and goes down the tree with depth + 1.
void walk(HWND handle, int depth, std::vector<HeadlessWindow>& windows) {
  if (find(handle) == nullptr) {
    return;
  }
  windows.push_back(describe(handle, depth));
  // Looked up again, because describe() may have run code that destroyed the window. Its entry
  // stays in the list, but there are no children left to visit.
  const Window* window = find(handle);
  if (window == nullptr) {
    return;
  }
  // A copy, since reading a child's text can run code that changes the list. A child destroyed
  // meanwhile is dropped by the check at the top of walk().
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    walk(child, depth + 1, windows);
  }
}

}  // namespace

}  // namespace headless

using namespace headless;

std::vector<HeadlessWindow> Headless_Walk(HWND window) {
  Entry entry;
  std::vector<HeadlessWindow> windows;
  walk(window, 0, windows);
  return windows;
}

HeadlessWindow Headless_Describe(HWND window) {
  Entry entry;
  return describe(window, 0);
}

std::string Headless_Text(HWND window) {
  Entry entry;
  return textOf(window);
}

int Headless_CheckState(HWND button) {
  Entry entry;
  // Asked by message, so the button's own procedure answers; the readers below take their values
  // straight from the window's record.
  return static_cast<int>(send(button, BM_GETCHECK, 0, 0));
}

HeadlessComboBox Headless_ComboBox(HWND comboBox) {
  Entry entry;
  const Window* box = find(comboBox);
  // Also the answer for a handle that is no combo box, which therefore looks like an empty, closed
  // one.
  HeadlessComboBox result{{}, -1, false};
  if (box == nullptr || box->kind != Kind::ComboBox) {
    return result;
  }
  for (const ComboItem& item : box->items) {
    result.items.push_back(HeadlessComboItem{item.text, item.data});
  }
  result.selection = box->selection;
  result.droppedDown = box->droppedDown;
  return result;
}

HeadlessTrackBar Headless_TrackBar(HWND trackBar) {
  Entry entry;
  const Window* bar = find(trackBar);
  if (bar == nullptr || bar->kind != Kind::TrackBar) {
    // A handle that is no track bar reads as all zeros.
    return HeadlessTrackBar{0, 0, 0};
  }
  return HeadlessTrackBar{bar->rangeMin, bar->rangeMax, bar->position};
}

HeadlessScrollBar Headless_ScrollBar(HWND window, int bar) {
  Entry entry;
  const Window* scrolled = find(window);
  // `bar` is used as an array index below, so other values are turned away first.
  if (scrolled == nullptr || (bar != SB_HORZ && bar != SB_VERT)) {
    return HeadlessScrollBar{0, 0, 0, 0, 0, false};
  }
  const ScrollBarState& state = scrolled->bars[bar];
  const DWORD shownStyle = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // The numbers are given even when the bar is not shown; only this flag follows the window's
  // style.
  return HeadlessScrollBar{state.min,           state.max, state.page, state.position, state.trackPosition,
                           (scrolled->style & shownStyle) != 0};
}
