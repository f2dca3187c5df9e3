#pragma once
// The window system's own state, shared by the files that implement the Win32 calls (not part of what programs
// include).
//
// One lock guards all of it. Every Win32 entry takes it; it is released while a program's window or dialog
// procedure runs, so a procedure may call back into the system, and taken again afterwards. A Window pointer is
// therefore only good until the next message is sent: after that, look the window up again by its handle.

#include "platform/win32/headless.h"
#include "platform/win32/resources.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace headless {

// The predefined classes have their behaviour here; Plain windows run the procedure of their registered class.
enum class Kind { Plain, Dialog, Button, Static, Edit, ComboBox, TrackBar };

struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int position = 0;
  int trackPosition = 0;
};

struct ComboItem {
  std::string text;
  LPARAM data = 0;
};

struct Window {
  HWND handle = nullptr;
  Kind kind = Kind::Plain;
  std::string className;
  WNDPROC procedure = nullptr;  // Plain windows of a registered class
  DWORD thread = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  RECT rect{};            // a child's in its parent's client coordinates, a top-level window's on the screen
  std::vector<HWND> children;  // z-order, top first
  bool destroying = false;
  LONG_PTR userData = 0;

  // Dialogs
  DLGPROC dialogProcedure = nullptr;
  int templateId = 0;
  int baseUnitX = 0;
  int baseUnitY = 0;
  int defaultId = 0;  // 0: the first default push button's, else IDOK

  // Buttons
  int checkState = BST_UNCHECKED;

  // Combo boxes
  std::vector<ComboItem> items;
  int selection = -1;
  bool droppedDown = false;

  // Track bars
  int rangeMin = 0;
  int rangeMax = 100;
  int position = 0;

  // The window's own scroll bars, SB_HORZ and SB_VERT
  ScrollBarState bars[2];
};

// A lock the owning thread may take again, and release entirely while a program's procedure runs.
class SystemLock {
 public:
  void lock();
  void unlock();
  // Released for the lifetime of the object, at whatever depth the calling thread held it.
  class Released {
   public:
    explicit Released(SystemLock& lock);
    ~Released();
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

   private:
    SystemLock& lock_;
    int depth_;
  };

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;
};

struct Display {
  UINT systemDpi = USER_DEFAULT_SCREEN_DPI;
  bool dpiForWindowAvailable = true;
  int dialogBaseUnitX = 8;
  int dialogBaseUnitY = 16;
  int fontBaseUnitX = 6;
  int fontBaseUnitY = 13;
  std::map<HWND, UINT> windowDpi;  // top-level windows
};

struct WindowClass {
  std::string name;
  WNDPROC procedure;
  HINSTANCE instance;
};

struct System {
  SystemLock lock;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::uintptr_t lastHandle = 0;
  std::vector<WindowClass> classes;
  HWND activeWindow = nullptr;
  HWND focus = nullptr;
  bool shiftDown = false;
  Display display;
  std::vector<HeadlessCrossThreadCall> crossThreadCalls;
  // Message queues by thread; guarded by the lock, waited on through queueChanged.
  std::map<DWORD, std::deque<MSG>> queues;
  std::condition_variable_any queueChanged;
};

System& windowSystem();

// Holds the system lock for a Win32 entry.
class Entry {
 public:
  Entry() { windowSystem().lock.lock(); }
  ~Entry() { windowSystem().lock.unlock(); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

// Lookups (the lock held). `touch` also records a call from a thread other than the window's creator.
Window* find(HWND window);
Window* touch(HWND window, const char* function);

// Messages (the lock held): the window's procedure, a program's one run without the lock.
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT defaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent.
void notifyParent(HWND control, WORD code);

// The procedures of the predefined classes and the dialog class.
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT trackBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Windows
HWND createWindow(DWORD exStyle, const char* className, const char* text, DWORD style, RECT rect, HWND parent,
                  int id, HINSTANCE instance, LPVOID parameter);
bool destroyWindow(HWND window);
bool isVisible(HWND window);      // itself and every ancestor shown
bool isReachable(HWND window);    // visible, and itself and every ancestor enabled
bool isAncestorOrSelf(HWND ancestor, HWND window);
HWND topLevelOf(HWND window);
void showWindow(HWND window, bool show);
bool setText(HWND window, const std::string& text);  // WM_SETTEXT
std::string textOf(HWND window);                     // WM_GETTEXT

// Geometry
struct Frame {
  int left;
  int top;
  int right;
  int bottom;
};
Frame nonClientFrame(const Window& window);
RECT screenRect(const Window& window);
RECT clientScreenRect(const Window& window);
POINT clientOrigin(HWND window);  // on the screen; (0, 0) for null
void placeWindow(HWND window, RECT rect);  // sends WM_MOVE and WM_SIZE for what changed
int systemMetric(int index);

// Focus
void setFocus(HWND window);
// The focus leaves a window that is hidden, disabled or destroyed, to `replacement` when it is in that window.
void moveFocusOutOf(HWND window, HWND replacement);

// Dialogs
HWND dialogItem(HWND dialog, int id);  // GetDlgItem
// The dialog manager's walk: the visible and enabled controls in z-order, entering WS_EX_CONTROLPARENT children.
HWND nextTabItem(HWND dialog, HWND control, bool previous);
HWND nextGroupItem(HWND dialog, HWND control, bool previous);

// DPI
UINT dpiOf(HWND window);

// Dialog templates, registered by the module that holds them
HMODULE moduleOfAddress(const void* address);
const HeadlessDialogTemplate* findTemplate(HINSTANCE module, int id);

// Scroll bars
int clampedScrollPosition(const ScrollBarState& bar, int position);

// Track bars: a drag of the thumb through the positions, with the notifications a drag sends.
void dragTrackBar(HWND trackBar, const std::vector<int>& positions);

}  // namespace headless
