#pragma once
// The Windows form of the test controls of "platform/win32/headless.h": what the simulated host and the Windows
// suites need, done with the system's own Win32. Message boxes are shown for real and answered by a hook; the
// application-data folder is the user's shell folder, set through the user's registry; the user driver acts through
// the messages a user's mouse and keyboard make the controls send, and reads what the controls answer. What the
// headless Win32 alone can do (set the display, fail memory, see which thread touched a window) has no form here.

#include "platform/win32/win32.h"

#include <string>
#include <vector>

// One message box as it was shown, and the answer it got. `type` holds the buttons (MB_TYPEMASK) as the box
// showed them; its icon is not read back.
struct HeadlessMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};

// Sets the folder SHGetFolderPathA answers for CSIDL_APPDATA or CSIDL_COMMON_APPDATA, through the shell-folder
// settings of the registry; a null path gives the folder back the setting it had before the first call (unlike the
// headless Win32, Windows always has these folders).
void Headless_SetFolderPath(int csidl, LPCSTR path);

// Message boxes shown on the calling thread from its first call of one of these on are recorded and answered: with
// the queued answers in order, one per box, else with the box's first button.
void Headless_QueueMessageBoxAnswer(int answer);
// Every message box since the last clear, oldest first.
std::vector<HeadlessMessageBox> Headless_MessageBoxes();
// Forgets the recorded message boxes and the queued answers.
void Headless_ClearMessageBoxes();

// A host's message loop until the calling thread's queue is empty: each message goes through IsDialogMessageA of
// the nearest dialog holding its window, else TranslateMessage and DispatchMessageA. Returns the number taken.
int Headless_DispatchMessages();

// The clipboard, as another program would use it.

// Puts text on the clipboard (empty, then CF_TEXT); a null text just empties it.
void Headless_SetClipboardText(LPCSTR text);
// The clipboard's CF_TEXT data up to its terminating zero; false when it holds no text.
bool Headless_GetClipboardText(std::string& text);
// Empties the clipboard.
void Headless_ResetClipboard();

#include "platform/win32/DriverReading.h"

// Acting as a user. Every action is refused (false, and nothing happens) when the window is not visible or not
// enabled (itself or an ancestor), or is not of the kind the action needs, as a user could not do it. The controls
// get the mouse and keyboard messages a user's hand makes them get, sent directly (not through the system's input
// queue, so no other program's window can take them).

// A mouse click: the button gets WM_LBUTTONDOWN and WM_LBUTTONUP in its middle; it takes the focus, changes its
// state (auto check boxes, radio buttons) and tells its parent (BN_CLICKED) itself. Not for group boxes.
[[nodiscard]] bool Headless_Click(HWND button);
// A pick with the mouse: a click into the box opens its list (it takes the focus and sends CBN_DROPDOWN, where it
// may refill itself), the item is selected in the list and the list tells the box as a click on the item makes it
// (LBN_SELCHANGE); the box then closes the list and tells its parent as it does for a user (CBN_SELENDOK,
// CBN_CLOSEUP, CBN_SELCHANGE: also when the index is the one already selected). Refused when the index is not in the list once it dropped down (the list then closes with
// CBN_SELENDCANCEL, CBN_CLOSEUP). A list left open by Headless_DropDownComboBox is picked from as it is. For drop-down
// lists (CBS_DROPDOWNLIST) only.
[[nodiscard]] bool Headless_PickComboItem(HWND comboBox, int index);
[[nodiscard]] bool Headless_PickComboItem(HWND comboBox, const std::string& text);
// A click that opens the list and leaves it open (CBN_DROPDOWN, where the box may refill itself).
[[nodiscard]] bool Headless_DropDownComboBox(HWND comboBox);
// A click into the window that takes the focus there (SetFocus: EN_SETFOCUS for an edit).
[[nodiscard]] bool Headless_Focus(HWND window);
// Clicks into the edit, selects its text and replaces it as typing over it would (EM_REPLACESEL: EN_UPDATE,
// EN_CHANGE), and unless told otherwise moves the focus away to no window, so the edit reports EN_KILLFOCUS.
// Refused for a read-only edit.
[[nodiscard]] bool Headless_Type(HWND edit, const std::string& text, bool moveFocusAway = true);
// Takes the focus from whatever holds it (WM_KILLFOCUS), as a click outside the program would.
void Headless_FocusNowhere();
// A key pressed and released on the focused window (or the active window when none has the focus), with Shift held
// when asked (in the thread's keyboard state): WM_KEYDOWN and WM_KEYUP are posted and the calling thread's queue is
// then pumped as a host's loop does (Headless_DispatchMessages). False when no window can take keys.
[[nodiscard]] bool Headless_PressKey(UINT virtualKey, bool shift = false);
// A drag of the thumb: focus, then for each position (clamped to the range) the position is set (TBM_SETPOS) and the
// parent gets WM_HSCROLL (WM_VSCROLL for TBS_VERT) with TB_THUMBTRACK and lParam the track bar; at the end
// TB_THUMBPOSITION with the last position and TB_ENDTRACK.
[[nodiscard]] bool Headless_DragTrackBar(HWND trackBar, const std::vector<int>& positions);
// A click on the window's shown vertical scroll bar: WM_VSCROLL(code) then WM_VSCROLL(SB_ENDSCROLL), lParam null.
// For SB_THUMBTRACK and SB_THUMBPOSITION the position goes in the high word; the bar's own tracking position is
// only the system's during a real drag, so a window that reads it back sees its current position. Refused while
// the bar is hidden.
[[nodiscard]] bool Headless_Scroll(HWND window, int code, int trackPosition = 0);
// The mouse wheel over the window: WM_MOUSEWHEEL with the delta (negative: towards the user) in the high word and
// the window's middle as the point; a window that leaves it to the default handling passes it on to its parent.
[[nodiscard]] bool Headless_Wheel(HWND window, int delta);
// A click on the close box of a top-level window's caption (WS_SYSMENU): WM_SYSCOMMAND(SC_CLOSE), which the default
// handling turns into WM_CLOSE. The focus stays where it is.
[[nodiscard]] bool Headless_ClickCloseBox(HWND window);

// Destroys every top-level window the calling thread made that is left (tests that start from nothing; the system's
// own hidden windows stay), and empties its message queue.
void Headless_DestroyAllWindows();
