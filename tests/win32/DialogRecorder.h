#pragma once
// A dialog procedure for the window-system tests that writes down what each dialog is sent, and creates the test
// dialogs (tests/win32/dialogs) from the test program's own module.

#include "platform/win32/headless.h"
#include "tests/win32/dialogs/TestDialogIds.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace win32test {

// One line per message a recording dialog got, e.g. "200 WM_COMMAND 1003 CBN_SELCHANGE" or "202 WM_DESTROY"; a
// dialog with a label is named by it instead of its template id.
std::map<HWND, std::string>& labels();
std::vector<std::string>& transcript();
// The lines since the last call, and a fresh start.
std::vector<std::string> takeTranscript();

// Runs for every message after it is written down (while set); its result is the procedure's (else FALSE, and
// TRUE for WM_INITDIALOG).
extern std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> reaction;

INT_PTR CALLBACK recordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND createTestDialog(int templateId, HWND parent = nullptr, LPARAM parameter = 0);

}  // namespace win32test
