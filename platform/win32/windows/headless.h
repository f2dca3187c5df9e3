#pragma once
// The Windows form of the test controls of "platform/win32/headless.h": what the simulated host and the Windows
// suites need, done with the system's own Win32. Message boxes are shown for real and answered by a hook; the
// application-data folder is the user's shell folder, set through the user's registry.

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
