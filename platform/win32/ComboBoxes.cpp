/*
 * Handles the messages of combo boxes: item list, selection, drop-down state and notifications to
 * the parent. Items and selection live in the Window record, and code that inserts or removes an
 * item also shifts the selection so that it keeps naming the same item; -1 means none. Only keys
 * raise CBN_SELCHANGE, while selection changes made by message stay silent.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace headless {

namespace {

// A negative index arrives as a huge unsigned value, so this one comparison rejects both ends.
bool isItem(const Window& box, WPARAM index) {
  return static_cast<std::size_t>(index) < box.items.size();
}

std::string textArgument(LPARAM lParam) {
  return lParam == 0 ? "" : reinterpret_cast<const char*>(lParam);
}

LRESULT addItem(Window& box, const std::string& text) {
  std::size_t at = box.items.size();
  if ((box.style & CBS_SORT) != 0) {
    // Stops at the first item that sorts after the text, ignoring case, so equal texts keep their
    // order of arrival. With "a" and "C", adding "b" gives position 1, and a selection on "C"
    // moves from 1 to 2.
    const auto after = std::find_if(box.items.begin(), box.items.end(), [&](const ComboItem& item) {
      return strcasecmp(item.text.c_str(), text.c_str()) > 0;
    });
    at = static_cast<std::size_t>(after - box.items.begin());
  }
  box.items.insert(box.items.begin() + static_cast<std::ptrdiff_t>(at), ComboItem{text, 0});
  if (box.selection >= static_cast<int>(at)) {
    ++box.selection;
  }
  return static_cast<LRESULT>(at);
}

LRESULT deleteItem(Window& box, WPARAM index) {
  if (!isItem(box, index)) {
    return CB_ERR;
  }
  const int removed = static_cast<int>(index);
  box.items.erase(box.items.begin() + removed);
  // Removing item 0 with item 2 selected leaves the selection at 1; removing the selected item
  // leaves none.
  if (box.selection == removed) {
    box.selection = -1;
  } else if (box.selection > removed) {
    --box.selection;
  }
  return static_cast<LRESULT>(box.items.size());
}

LRESULT findExact(const Window& box, WPARAM start, const std::string& text) {
  const int count = static_cast<int>(box.items.size());
  // The search begins behind `start` and ends with `start` itself: with three items and start 1
  // the order is 2, 0, 1. A negative or too large start begins at item 0; the last item as start
  // wraps there through the modulo.
  const int first = static_cast<int>(start) < 0 || static_cast<int>(start) >= count ? 0 : static_cast<int>(start) + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    if (strcasecmp(box.items[index].text.c_str(), text.c_str()) == 0) {
      return index;
    }
  }
  return CB_ERR;
}

// Arrow keys on the closed box move the selection; the parent hears CBN_SELCHANGE when it changed.
void moveSelection(HWND handle, WPARAM key) {
  Window* box = find(handle);
  // An empty box gives -1 here, and the check after the switch then leaves the selection alone
  // whatever the key.
  const int last = static_cast<int>(box->items.size()) - 1;
  int selection = box->selection;
  switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
      selection = std::min(selection + 1, last);
      break;
    case VK_UP:
    case VK_LEFT:
      // Without a selection, up picks the first item, just as down does through -1 + 1.
      selection = selection < 0 ? 0 : std::max(selection - 1, 0);
      break;
    case VK_HOME:
      selection = 0;
      break;
    case VK_END:
      selection = last;
      break;
    default:
      return;
  }
  if (last < 0 || selection == box->selection) {
    return;
  }
  box->selection = selection;
  notifyParent(handle, CBN_SELCHANGE);
}

void showDropDown(HWND handle, bool show) {
  Window* box = find(handle);
  if (box->droppedDown == show) {
    return;
  }
  if (show) {
    // The parent hears of it before the list opens, so it can still fill it.
    notifyParent(handle, CBN_DROPDOWN);
    // The parent may destroy the box while handling the notification, so it is looked up again.
    if (Window* opened = find(handle)) {
      opened->droppedDown = true;
    }
    return;
  }
  box->droppedDown = false;
  notifyParent(handle, CBN_CLOSEUP);
}

}  // namespace

LRESULT comboBoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* box = find(handle);
  switch (message) {
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
      // The box shows its selected item.
      const std::string shown = box->selection >= 0 ? box->items[box->selection].text : "";
      if (message == WM_GETTEXTLENGTH) {
        return static_cast<LRESULT>(shown.size());
      }
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) {
        return 0;
      }
      // wParam counts the terminating zero: with room for 4, "Hello" is copied as "Hel" and the
      // answer is 3.
      const std::size_t copied = std::min<std::size_t>(shown.size(), wParam - 1);
      std::memcpy(buffer, shown.data(), copied);
      buffer[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case CB_ADDSTRING:
      return addItem(*box, textArgument(lParam));
    // Takes the position as given, even in a sorted box. A negative index appends, as does one
    // equal to the count.
    case CB_INSERTSTRING: {
      const int index = static_cast<int>(wParam);
      if (index > static_cast<int>(box->items.size())) {
        return CB_ERR;
      }
      const int at = index < 0 ? static_cast<int>(box->items.size()) : index;
      box->items.insert(box->items.begin() + at, ComboItem{textArgument(lParam), 0});
      if (box->selection >= at) {
        ++box->selection;
      }
      return at;
    }
    case CB_DELETESTRING:
      return deleteItem(*box, wParam);
    case CB_GETCOUNT:
      return static_cast<LRESULT>(box->items.size());
    case CB_GETCURSEL:
      return box->selection;
    case CB_SETCURSEL:
      if (!isItem(*box, wParam)) {
        // An index of -1 is the usual way to clear the selection; it gets CB_ERR although the
        // clearing worked.
        box->selection = -1;
        return CB_ERR;
      }
      box->selection = static_cast<int>(wParam);
      return box->selection;
    case CB_RESETCONTENT:
      box->items.clear();
      box->selection = -1;
      return CB_OKAY;
    case CB_GETITEMDATA:
      return isItem(*box, wParam) ? box->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!isItem(*box, wParam)) {
        return CB_ERR;
      }
      box->items[wParam].data = lParam;
      return TRUE;
    case CB_GETLBTEXTLEN:
      return isItem(*box, wParam) ? static_cast<LRESULT>(box->items[wParam].text.size()) : CB_ERR;
    case CB_GETLBTEXT: {
      if (!isItem(*box, wParam) || lParam == 0) {
        return CB_ERR;
      }
      const std::string& text = box->items[wParam].text;
      // The message carries no buffer size, so the caller must provide the CB_GETLBTEXTLEN answer
      // plus one byte.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_FINDSTRINGEXACT:
      return findExact(*box, wParam, textArgument(lParam));
    case CB_INITSTORAGE:
      return static_cast<LRESULT>(box->items.size() + wParam);
    case CB_SHOWDROPDOWN:
      showDropDown(handle, wParam != FALSE);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return box->droppedDown ? TRUE : FALSE;
    case WM_GETDLGCODE:
      // Asking for the arrows makes the dialog keyboard code leave them to the box, where
      // WM_KEYDOWN moves the selection.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      setFocus(handle);
      return 0;
    case WM_KEYDOWN:
      if (!box->droppedDown) {
        moveSelection(handle, wParam);
      }
      return 0;
    case WM_SETFOCUS:
      notifyParent(handle, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (box->droppedDown) {
        // Closing first lets the parent hear CBN_CLOSEUP before CBN_KILLFOCUS.
        showDropDown(handle, false);
      }
      notifyParent(handle, CBN_KILLFOCUS);
      return 0;
    default:
      return defaultProcedure(handle, message, wParam, lParam);
  }
}

}  // namespace headless
