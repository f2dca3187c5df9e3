#pragma once
// Controls of the headless Win32 that Win32 itself does not have: tests and the simulated host use them to set
// shell folders and to script and read message boxes. Code that stands for real Windows code never includes this.

#include "platform/win32/win32.h"

#include <string>
#include <vector>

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
