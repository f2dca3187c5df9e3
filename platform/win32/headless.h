#pragma once
#ifdef _WIN32
// Windows: the part of these controls the Windows suites use, over the system's own Win32.
#include "platform/win32/windows/headless.h"
#else
// Controls of the headless Win32 that Win32 itself does not have: tests and the simulated host use them to set
// shell folders, script and read message boxes, set the display, drive windows as a user would and read what a
// user sees. Code that stands for real Windows code never includes this.

#include "platform/win32/win32.h"

#include <string>
#include <vector>

#include "platform/win32/commctrl.h"

// One message box as it was asked for, and the answer it got.
struct HeadlessMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};

// Sets what SHGetFolderPathA answers for a folder id (CSIDL_APPDATA or CSIDL_COMMON_APPDATA); a null path unsets
// it, so that the call fails as it does on a system without that folder.
void Headless_SetFolderPath(int csidl, LPCSTR path);

// Queues the answer of a coming message box; queued answers are used in order, one per box.
void Headless_QueueMessageBoxAnswer(int answer);
// Every message box since the last clear, oldest first.
std::vector<HeadlessMessageBox> Headless_MessageBoxes();
// Forgets the recorded message boxes and the queued answers.
void Headless_ClearMessageBoxes();

// Global memory and the clipboard.

// While set, every GlobalAlloc fails, as when the system is out of memory.
void Headless_SetGlobalAllocFails(bool fails);
// The number of global-memory blocks alive (allocated and not freed, the clipboard's included), to find leaks.
std::size_t Headless_GlobalMemoryBlockCount();

// While set, the clipboard is held open by another program: OpenClipboard fails.
void Headless_SetClipboardHeldElsewhere(bool held);
// Puts text on the clipboard as another program would (empty, then CF_TEXT with the terminating zero); a null text
// just empties it. Works whoever has the clipboard open.
void Headless_SetClipboardText(LPCSTR text);
// The clipboard's CF_TEXT data up to its terminating zero (or its end); false when it holds no text.
bool Headless_GetClipboardText(std::string& text);
// Closes and empties the clipboard, forgets its owner and ends both failure settings above.
void Headless_ResetClipboard();

// The display. Defaults: 96 DPI, GetDpiForWindow available, system dialog base units 8 × 16, and the dialog font
// (DS_SETFONT, 8 "MS Shell Dlg") with base units 6 × 13 at 96 DPI, scaled with the DPI of the dialog's window.

// The system DPI (GetDeviceCaps LOGPIXELSX/LOGPIXELSY) and the DPI of every window not set otherwise.
void Headless_SetSystemDpi(UINT dpi);
// The DPI of a top-level window and everything in it (the monitor it is on); 0 returns it to the system DPI.
void Headless_SetWindowDpi(HWND topLevelWindow, UINT dpi);
// While unavailable, GetProcAddress(user32, "GetDpiForWindow") gives null, as on Windows before 10.
void Headless_SetDpiForWindowAvailable(bool available);
// What GetDialogBaseUnits answers.
void Headless_SetDialogBaseUnits(int x, int y);
// The DS_SETFONT dialog font's base units at 96 DPI (for dialogs created afterwards).
void Headless_SetDialogFontBaseUnits(int x, int y);
// Back to the defaults above.
void Headless_ResetDisplay();

// Windows touched from a thread other than the one that created them (PostMessageA and IsWindow excepted).
struct HeadlessCrossThreadCall {
  std::string function;
  HWND window;
  DWORD creatorThread;
  DWORD callingThread;
};
std::vector<HeadlessCrossThreadCall> Headless_CrossThreadCalls();
void Headless_ClearCrossThreadCalls();

#include "platform/win32/DriverReading.h"

// Acting as a user. Every action is refused (false, and nothing happens) when the window is not visible or not
// enabled (itself or an ancestor), or is not of the kind the action needs, as a user could not do it.

// A mouse click: the focus moves to the button (a focused edit elsewhere gets EN_KILLFOCUS), an auto check box or
// radio button changes its state, then the parent gets WM_COMMAND(BN_CLICKED). Not for group boxes.
[[nodiscard]] bool Headless_Click(HWND button);
// A pick with the mouse: focus, CBN_DROPDOWN (the box may refill itself there), the selection, CBN_SELCHANGE (also
// when the index is the one already selected), CBN_SELENDOK, CBN_CLOSEUP. Refused when the index is not in the list
// once it dropped down (the list then closes with CBN_SELENDCANCEL, CBN_CLOSEUP).
[[nodiscard]] bool Headless_PickComboItem(HWND comboBox, int index);
[[nodiscard]] bool Headless_PickComboItem(HWND comboBox, const std::string& text);
// A click that opens the list and leaves it open: focus, CBN_DROPDOWN (the box may refill itself there). A pick
// afterwards chooses from the open list; a click elsewhere closes it (CBN_CLOSEUP with the focus leaving).
[[nodiscard]] bool Headless_DropDownComboBox(HWND comboBox);
// A click into the window that takes the focus there (EN_SETFOCUS for an edit).
[[nodiscard]] bool Headless_Focus(HWND window);
// Clicks into the edit, replaces its text as typing would (EN_UPDATE, EN_CHANGE), and unless told otherwise moves
// the focus away to no window, so the edit reports EN_KILLFOCUS. Refused for a read-only edit.
[[nodiscard]] bool Headless_Type(HWND edit, const std::string& text, bool moveFocusAway = true);
// Takes the focus from whatever holds it (WM_KILLFOCUS), as a click outside the program would.
void Headless_FocusNowhere();
// A key pressed and released on the focused window (or the active window when none has the focus), with Shift held
// when asked: WM_KEYDOWN and WM_KEYUP are posted and the calling thread's queue is then pumped as a host's loop does
// (Headless_DispatchMessages). False when no window can take keys.
[[nodiscard]] bool Headless_PressKey(UINT virtualKey, bool shift = false);
// A host's message loop until the calling thread's queue is empty: each message goes through IsDialogMessageA of
// the nearest dialog holding its window (itself included), else TranslateMessage and DispatchMessageA. Returns the
// number of messages taken.
int Headless_DispatchMessages();
// A drag of the thumb: focus, then for each position (clamped to the range) the position is set and the parent gets
// WM_HSCROLL (WM_VSCROLL for TBS_VERT) with TB_THUMBTRACK and lParam the track bar; at the end TB_THUMBPOSITION with
// the last position and TB_ENDTRACK.
[[nodiscard]] bool Headless_DragTrackBar(HWND trackBar, const std::vector<int>& positions);
// A click on the window's shown vertical scroll bar: WM_VSCROLL(code) then WM_VSCROLL(SB_ENDSCROLL), lParam null.
// For SB_THUMBTRACK and SB_THUMBPOSITION the bar's tracking position is set first (clamped like the position) and
// sent in the high word. Refused while the bar is hidden.
[[nodiscard]] bool Headless_Scroll(HWND window, int code, int trackPosition = 0);
// The mouse wheel over the window: WM_MOUSEWHEEL with the delta (negative: towards the user) in the high word;
// a window that leaves it to the default handling passes it on to its parent.
[[nodiscard]] bool Headless_Wheel(HWND window, int delta);

// A click on the close box of a top-level window's caption (WS_SYSMENU): WM_SYSCOMMAND(SC_CLOSE), which the default
// handling turns into WM_CLOSE. The focus stays where it is, as a click outside the client area leaves it.
[[nodiscard]] bool Headless_ClickCloseBox(HWND window);

// Destroys every window that is left (tests that start from nothing), and empties the message queues.
void Headless_DestroyAllWindows();
#endif  // _WIN32
