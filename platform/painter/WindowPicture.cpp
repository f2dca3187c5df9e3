/*
 * Turns a window tree of the headless Win32 layer into the DrawnItem list that writePngPicture
 * paints. drawnItems walks the tree and hands each visible window to addWindow, which chooses by
 * window class: a known control becomes one item, while other windows go to addContainer and may
 * become several. Positions are relative to the top-left corner of the outer window's rectangle,
 * and writeWindowPicture sizes the picture from that same rectangle, so the two must stay in step.
 */
#include "platform/painter/WindowPicture.h"

#include "platform/painter/PngPicture.h"
#include "platform/win32/headless.h"

#include <stdexcept>
#include <strings.h>

namespace painter {

namespace {

// Ignores case, as Win32 does when it compares class names.
bool isClass(const HeadlessWindow& window, const char* name) {
  return strcasecmp(window.className.c_str(), name) == 0;
}

// Sets the geometry only; the other fields keep their defaults. With the origin at 100, a left
// edge at 110 becomes 10.
DrawnItem itemAt(const RECT& rect, const RECT& origin) {
  DrawnItem item;
  item.left = rect.left - origin.left;
  item.top = rect.top - origin.top;
  item.right = rect.right - origin.left;
  item.bottom = rect.bottom - origin.top;
  return item;
}

TextAlign staticAlign(DWORD style) {
  // The type is a number, not a set of flags: SS_ICON is 3, which contains the bits of both
  // SS_CENTER (1) and SS_RIGHT (2), so testing single bits would misread it.
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return TextAlign::centre;
    case SS_RIGHT: return TextAlign::right;
    default: return TextAlign::left;
  }
}

// Here the styles are separate bits; centre wins when both are set.
TextAlign editAlign(DWORD style) {
  if ((style & ES_CENTER) != 0) {
    return TextAlign::centre;
  }
  return (style & ES_RIGHT) != 0 ? TextAlign::right : TextAlign::left;
}

// Radio buttons are drawn as check boxes, and a third, indeterminate state counts as unchecked.
void addButton(const HeadlessWindow& window, DrawnItem item, std::vector<DrawnItem>& items) {
  switch (window.style & BS_TYPEMASK) {
    case BS_GROUPBOX:
      item.kind = ItemKind::groupBox;
      break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      item.kind = ItemKind::checkBox;
      item.checked = Headless_CheckState(window.handle) == BST_CHECKED;
      break;
    default:
      item.kind = ItemKind::button;
      // For a push button `checked` means "default button"; drawButton reads it that way.
      item.checked = (window.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      break;
  }
  items.push_back(item);
}

// A dialog or any other window that is no control: the frame and caption of a top-level window that has them, its
// background, and its vertical scroll bar while shown (outside the client area, as Win32 keeps it).
void addContainer(const HeadlessWindow& window, DrawnItem item, const RECT& origin, std::vector<DrawnItem>& items) {
  // Expects clientRect in the same coordinates as windowRect, unlike the zero-based rectangle of
  // GetClientRect.
  const DrawnItem client = itemAt(window.clientRect, origin);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain border
  // alone does not count.
  if ((window.style & WS_CHILD) == 0 && (window.style & WS_CAPTION) == WS_CAPTION) {
    DrawnItem frame = item;
    frame.kind = ItemKind::frame;
    items.push_back(frame);
    DrawnItem caption = item;
    caption.kind = ItemKind::caption;
    caption.left = client.left;
    caption.right = client.right;
    caption.top = item.top + (client.left - item.left);  // below the border, as wide as the side borders
    caption.bottom = client.top;
    caption.text = window.text;
    items.push_back(caption);
  }
  // Goes after the frame, which fills the whole window rectangle and would otherwise cover it.
  DrawnItem background = client;
  background.kind = ItemKind::window;
  background.enabled = item.enabled;
  items.push_back(background);
  const HeadlessScrollBar scrollBar = Headless_ScrollBar(window.handle, SB_VERT);
  if (scrollBar.shown) {
    DrawnItem bar = client;
    bar.kind = ItemKind::scrollBar;
    bar.left = client.right;
    bar.right = client.right + GetSystemMetrics(SM_CXVSCROLL);
    bar.minimum = scrollBar.min;
    bar.maximum = scrollBar.max;
    bar.page = static_cast<int>(scrollBar.page);
    bar.position = scrollBar.position;
    items.push_back(bar);
  }
}

void addWindow(const HeadlessWindow& window, const RECT& origin, std::vector<DrawnItem>& items) {
  DrawnItem item = itemAt(window.windowRect, origin);
  item.enabled = window.enabled;
  item.text = window.text;
  if (isClass(window, "Button")) {
    addButton(window, item, items);
  } else if (isClass(window, "Static")) {
    item.kind = ItemKind::text;
    item.align = staticAlign(window.style);
    items.push_back(item);
  } else if (isClass(window, "Edit")) {
    item.kind = ItemKind::edit;
    item.align = editAlign(window.style);
    items.push_back(item);
  } else if (isClass(window, "ComboBox")) {
    const HeadlessComboBox combo = Headless_ComboBox(window.handle);
    item.kind = ItemKind::comboBox;
    // Shows the selected entry instead of the window text; a selection outside the list, such as
    // -1 for none, leaves the text empty.
    item.text = combo.selection >= 0 && combo.selection < static_cast<int>(combo.items.size())
                    ? combo.items[static_cast<std::size_t>(combo.selection)].text
                    : "";
    items.push_back(item);
  } else if (isClass(window, TRACKBAR_CLASSA)) {
    const HeadlessTrackBar trackBar = Headless_TrackBar(window.handle);
    item.kind = ItemKind::trackBar;
    item.text.clear();
    item.minimum = trackBar.min;
    item.maximum = trackBar.max;
    item.position = trackBar.position;
    items.push_back(item);
  } else {
    addContainer(window, item, origin, items);
  }
}

}  // namespace

std::vector<DrawnItem> drawnItems(HWND window) {
  std::vector<DrawnItem> items;
  if (!IsWindow(window)) {
    return items;
  }
  const std::vector<HeadlessWindow> windows = Headless_Walk(window);
  // Taken before visibility is looked at, so the walk has to begin with `window` itself.
  const RECT origin = windows.front().windowRect;
  for (const HeadlessWindow& each : windows) {
    if (each.visible) {
      addWindow(each, origin, items);
    }
  }
  return items;
}

void writeWindowPicture(HWND window, const std::string& path) {
  // Checked up front, because drawnItems answers a dead handle with an empty list rather than an
  // exception.
  if (!IsWindowVisible(window)) {
    throw std::invalid_argument("the window to draw is not a visible window");
  }
  const RECT rect = Headless_Describe(window).windowRect;
  writePngPicture(drawnItems(window), rect.right - rect.left, rect.bottom - rect.top, path);
}

}  // namespace painter
