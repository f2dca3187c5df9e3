/*
 * Creates, finds and destroys windows, and keeps the list of registered classes. A new window gets
 * its class, is linked to a parent or an owner, enters the system's map, and only then receives
 * its creation messages. Destruction runs the other way: focus and visibility go first, then owned
 * windows, then WM_DESTROY down the tree and WM_NCDESTROY up it, where each window leaves the map.
 * Procedures may create or destroy windows during any of these messages, so the code keeps handles
 * and copies of lists across a send and looks windows up again after it.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace headless {

namespace {

struct PredefinedClass {
  const char* name;
  Kind kind;
};

// The controls dialogs are made of, and the dialog class itself.
const PredefinedClass predefinedClasses[] = {
    {"Button", Kind::Button},     {"Static", Kind::Static},
    {"Edit", Kind::Edit},         {"ComboBox", Kind::ComboBox},
    {TRACKBAR_CLASSA, Kind::TrackBar}, {"#32770", Kind::Dialog},
};

std::string classNameOf(const char* name) {
  if (name == nullptr) {
    return "";
  }
  if (IS_INTRESOURCE(name)) {
    // An integer class becomes its decimal text: 32770 gives "#32770", the name under which the
    // dialog class stands in the table above.
    return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  }
  return name;
}

// Resolves the class: predefined, registered, or (headless leniency) a plain window with the default procedure.
void setClass(Window& window, const std::string& name) {
  // Predefined names are tried first, so a registered class of the same name does not replace
  // them. The table's spelling is stored: "BUTTON" becomes "Button".
  for (const PredefinedClass& predefined : predefinedClasses) {
    if (strcasecmp(predefined.name, name.c_str()) == 0) {
      window.kind = predefined.kind;
      window.className = predefined.name;
      return;
    }
  }
  window.kind = Kind::Plain;
  window.className = name;
  for (const WindowClass& registered : windowSystem().classes) {
    if (strcasecmp(registered.name.c_str(), name.c_str()) == 0) {
      window.className = registered.name;
      // The procedure is copied into the window, so unregistering the class later does not affect
      // windows that exist.
      window.procedure = registered.procedure;
      return;
    }
  }
}

HWND newHandle() {
  // Handles only need to be distinct and never reused; nothing dereferences them. Steps of 4 look like handles.
  System& system = windowSystem();
  // Raised before use, so the first handle is 0x10004 and none is null.
  system.lastHandle += 4;
  return reinterpret_cast<HWND>(0x10000 + system.lastHandle);
}

void unlink(Window& window) {
  // A top-level window has a null parent, which find does not know, so nothing happens for it.
  if (Window* parent = find(window.parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
  }
}

// WM_DESTROY to the window, then to each child still there, depth first.
void sendDestroy(HWND handle) {
  send(handle, WM_DESTROY, 0, 0);
  const Window* window = find(handle);
  if (window == nullptr) {
    return;
  }
  // A copy, because the procedures run below may add or remove children while the loop goes on.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    Window* alive = find(child);
    // A child whose procedure or parent has already begun its destruction is passed over, so it
    // does not get WM_DESTROY twice.
    if (alive != nullptr && !alive->destroying) {
      alive->destroying = true;
      sendDestroy(child);
    }
  }
}

// WM_NCDESTROY, children first, and the window is gone.
void finishDestroy(HWND handle) {
  const Window* window = find(handle);
  if (window == nullptr) {
    return;
  }
  // Each finished child unlinks itself from window->children, which would upset a loop over the
  // original list.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    finishDestroy(child);
  }
  send(handle, WM_NCDESTROY, 0, 0);
  Window* gone = find(handle);
  if (gone == nullptr) {
    return;
  }
  System& system = windowSystem();
  // Everything that needs the Window comes before the erase at the end, which frees it.
  unlink(*gone);
  if (system.activeWindow == handle) {
    // Activation passes to the owner if that still exists, else to no window.
    system.activeWindow = find(gone->owner) != nullptr ? gone->owner : nullptr;
  }
  if (system.focus == handle) {
    system.focus = nullptr;
  }
  system.display.windowDpi.erase(handle);
  system.windows.erase(handle);
}

}  // namespace

HWND createWindow(DWORD exStyle, const char* className, const char* text, DWORD style, RECT rect, HWND parent,
                  int id, HINSTANCE instance, LPVOID parameter) {
  System& system = windowSystem();
  if (parent != nullptr && find(parent) == nullptr) {
    return nullptr;
  }
  // A child lives in its parent's list and coordinates, so it cannot be made without one.
  if ((style & WS_CHILD) != 0 && parent == nullptr) {
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  setClass(*window, classNameOf(className));
  if ((style & (WS_CHILD | WS_POPUP)) == 0) {
    style |= WS_CAPTION | WS_CLIPSIBLINGS;  // an overlapped window always has a caption
  }
  const HWND handle = newHandle();
  window->handle = handle;
  window->thread = GetCurrentThreadId();
  window->instance = instance;
  window->text = text == nullptr ? "" : text;
  window->style = style;
  window->exStyle = exStyle;
  window->rect = rect;
  if ((style & WS_CHILD) != 0) {
    window->parent = parent;
    window->id = id;
    // The list runs from the top of the z-order, so a new child starts at the bottom.
    find(parent)->children.push_back(handle);
  } else {
    // An owner must be a top-level window: given a button in a dialog as parent, the dialog
    // becomes the owner. A null parent gives no owner.
    window->owner = topLevelOf(parent);
  }
  // Stored before the first message, because send and the procedures find the window by its
  // handle. The local pointer is empty from here on.
  system.windows[handle] = std::move(window);

  // Kept in a local so that the name in the structure stays valid through both messages.
  const std::string classText = classNameOf(className);
  // The order is that of CREATESTRUCTA: height before width and y before x. The style includes the
  // caption bits added above.
  CREATESTRUCTA creation{parameter,
                         instance,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                         parent,
                         static_cast<int>(rect.bottom - rect.top),
                         static_cast<int>(rect.right - rect.left),
                         static_cast<int>(rect.top),
                         static_cast<int>(rect.left),
                         static_cast<LONG>(style),
                         text,
                         classText.c_str(),
                         exStyle};
  const LPARAM creationParameter = reinterpret_cast<LPARAM>(&creation);
  // WM_NCCREATE refuses with 0, WM_CREATE with -1, and WM_CREATE is not sent after a refusal. The
  // window is already linked and stored, so it takes a full destroy to undo it.
  if (send(handle, WM_NCCREATE, 0, creationParameter) == 0 || send(handle, WM_CREATE, 0, creationParameter) == -1) {
    destroyWindow(handle);
    return nullptr;
  }
  // The procedure may have destroyed its own window without refusing, so it is looked up before
  // WM_SIZE and once more for the result.
  if (Window* created = find(handle)) {
    RECT client = clientScreenRect(*created);
    send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  }
  return find(handle) != nullptr ? handle : nullptr;
}

bool destroyWindow(HWND handle) {
  Window* window = find(handle);
  if (window == nullptr || window->destroying) {
    return false;
  }
  // Set before any message goes out, so a procedure that calls DestroyWindow on the same window
  // gets false instead of starting over.
  window->destroying = true;
  const bool child = (window->style & WS_CHILD) != 0;
  const HWND parent = window->parent;
  // Hidden first, so the focus leaves while every dialog above still handles messages.
  moveFocusOutOf(handle, child && find(parent) != nullptr && !find(parent)->destroying ? parent : nullptr);
  if (Window* hidden = find(handle)) {
    hidden->style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  // Gathered first, because destroying a window erases it from the map this loop walks.
  std::vector<HWND> owned;
  for (const auto& entry : windowSystem().windows) {
    if (entry.second->owner == handle) {
      owned.push_back(entry.first);
    }
  }
  for (HWND ownedWindow : owned) {
    destroyWindow(ownedWindow);
  }
  // Every WM_DESTROY goes out before any WM_NCDESTROY, so a parent can still reach its children
  // while it handles the first.
  sendDestroy(handle);
  finishDestroy(handle);
  return true;
}

bool isAncestorOrSelf(HWND ancestor, HWND handle) {
  for (const Window* window = find(handle); window != nullptr; window = find(window->parent)) {
    if (window->handle == ancestor) {
      return true;
    }
  }
  return false;
}

HWND topLevelOf(HWND handle) {
  const Window* window = find(handle);
  while (window != nullptr && window->parent != nullptr) {
    window = find(window->parent);
  }
  return window == nullptr ? nullptr : window->handle;
}

}  // namespace headless

using namespace headless;

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr || IS_INTRESOURCE(lpWndClass->lpszClassName)) {
    return 0;
  }
  Entry entry;
  std::vector<WindowClass>& classes = windowSystem().classes;
  // Names are compared without regard to case, as in setClass, so "Panel" and "PANEL" count as one
  // class.
  const auto sameName = [&](const WindowClass& known) {
    return strcasecmp(known.name.c_str(), lpWndClass->lpszClassName) == 0;
  };
  if (std::any_of(classes.begin(), classes.end(), sameName)) {
    return 0;
  }
  classes.push_back(WindowClass{lpWndClass->lpszClassName, lpWndClass->lpfnWndProc, lpWndClass->hInstance});
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  if (lpClassName == nullptr || IS_INTRESOURCE(lpClassName)) {
    return FALSE;
  }
  Entry entry;
  std::vector<WindowClass>& classes = windowSystem().classes;
  const auto found = std::find_if(classes.begin(), classes.end(), [&](const WindowClass& known) {
    return strcasecmp(known.name.c_str(), lpClassName) == 0;
  });
  if (found == classes.end()) {
    return FALSE;
  }
  classes.erase(found);
  return TRUE;
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  Entry entry;
  touch(hWndParent, "CreateWindowExA");
  const RECT rect{X, Y, X + nWidth, Y + nHeight};
  return createWindow(dwExStyle, lpClassName, lpWindowName, dwStyle, rect, hWndParent,
                      static_cast<int>(reinterpret_cast<std::intptr_t>(hMenu)), hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd) {
  Entry entry;
  touch(hWnd, "DestroyWindow");
  return destroyWindow(hWnd) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hWnd) {
  Entry entry;
  // Uses find and not touch, so asking from another thread is not recorded.
  return find(hWnd) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
  Entry entry;
  const Window* window = touch(hWnd, "GetParent");
  if (window == nullptr) {
    return nullptr;
  }
  if ((window->style & WS_CHILD) != 0) {
    return window->parent;
  }
  // An owned window without WS_POPUP reports null here; GetWindow with GW_OWNER still gives its
  // owner.
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  Entry entry;
  const Window* window = touch(hwnd, "GetAncestor");
  if (window == nullptr) {
    return nullptr;
  }
  switch (gaFlags) {
    case GA_PARENT:
      return window->parent;
    case GA_ROOT:
      return topLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = topLevelOf(hwnd);
      // Climbs from owner to owner: for a message box owned by a dialog that a main window owns,
      // the result is the main window.
      while (const Window* top = find(root)) {
        if (top->owner == nullptr) {
          break;
        }
        root = top->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  Entry entry;
  const Window* window = touch(hWnd, "GetWindow");
  if (window == nullptr) {
    return nullptr;
  }
  if (uCmd == GW_CHILD) {
    return window->children.empty() ? nullptr : window->children.front();
  }
  if (uCmd == GW_OWNER) {
    return window->owner;
  }
  // The remaining commands ask about siblings, which are known only through a parent, so a
  // top-level window gets null.
  const Window* parent = find(window->parent);
  if (parent == nullptr) {
    return nullptr;
  }
  const std::vector<HWND>& siblings = parent->children;
  const auto at = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
      return at == siblings.begin() ? nullptr : *(at - 1);
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  Entry entry;
  touch(hWnd, "IsChild");
  // isAncestorOrSelf also accepts the window itself, which is not its own child, hence the first
  // test.
  return hWndParent != hWnd && hWndParent != nullptr && isAncestorOrSelf(hWndParent, hWnd) ? TRUE : FALSE;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  Entry entry;
  const Window* window = touch(hWnd, "GetClassNameA");
  if (window == nullptr || lpClassName == nullptr || nMaxCount <= 0) {
    return 0;
  }
  // One place is kept for the terminating zero: "Button" with nMaxCount 5 copies "Butt" and
  // returns 4.
  const std::size_t copied = std::min<std::size_t>(window->className.size(), nMaxCount - 1);
  std::memcpy(lpClassName, window->className.data(), copied);
  lpClassName[copied] = '\0';
  return static_cast<int>(copied);
}

void Headless_DestroyAllWindows() {
  Entry entry;
  System& system = windowSystem();
  // One destroy may take children and owned windows along, so each pass starts again from whatever
  // is first in the map.
  while (!system.windows.empty()) {
    const HWND window = topLevelOf(system.windows.begin()->first);
    if (!destroyWindow(window)) {
      system.windows.erase(window);
    }
  }
  // Cleared last, so messages posted by procedures during the destruction go too.
  system.queues.clear();
  system.focus = nullptr;
  system.activeWindow = nullptr;
}
