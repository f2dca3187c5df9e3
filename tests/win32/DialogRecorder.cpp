/*
 * Keeps one process-wide record of what the test dialogs are sent. createTestDialog passes
 * recordingDialogProc to the dialog manager; for a message that messageName knows, the procedure
 * appends a line built by describe, then hands the message to reaction if one is set. Labels,
 * transcript and reaction are shared by all these dialogs and outlive each of them, so what one
 * test leaves there is still there for the next.
 */
#include "tests/win32/DialogRecorder.h"


namespace win32test {

namespace {

// The table doubles as the recording filter: an empty result makes recordingDialogProc write no
// line.
std::string messageName(UINT message) {
  static const std::map<UINT, std::string> names{
      {WM_SETFONT, "WM_SETFONT"}, {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"},
      {WM_DESTROY, "WM_DESTROY"}, {WM_NCDESTROY, "WM_NCDESTROY"},   {WM_HSCROLL, "WM_HSCROLL"},
      {WM_VSCROLL, "WM_VSCROLL"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_CLOSE, "WM_CLOSE"}};
  const auto found = names.find(message);
  return found == names.end() ? "" : found->second;
}

std::string describe(HWND dialog, UINT message, WPARAM wParam) {
  const auto label = labels().find(dialog);
  std::string line =
      (label == labels().end() ? std::to_string(Headless_TemplateId(dialog)) : label->second) + " " + messageName(message);
  if (message == WM_COMMAND) {
    // One table serves buttons, combo boxes and edits because their notification codes do not
    // overlap; BN_CLICKED is 0, the combo box codes are small numbers and the edit codes start at
    // 0x100.
    static const std::map<int, std::string> codes{{BN_CLICKED, "CLICKED"},       {CBN_SELCHANGE, "CBN_SELCHANGE"},
                                                  {CBN_DROPDOWN, "CBN_DROPDOWN"}, {CBN_CLOSEUP, "CBN_CLOSEUP"},
                                                  {CBN_SELENDOK, "CBN_SELENDOK"}, {CBN_SELENDCANCEL, "CBN_SELENDCANCEL"},
                                                  {CBN_SETFOCUS, "CBN_SETFOCUS"}, {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
                                                  {EN_SETFOCUS, "EN_SETFOCUS"},   {EN_KILLFOCUS, "EN_KILLFOCUS"},
                                                  {EN_CHANGE, "EN_CHANGE"},       {EN_UPDATE, "EN_UPDATE"}};
    const auto code = codes.find(HIWORD(wParam));
    line += " " + std::to_string(LOWORD(wParam)) + " " +
            (code == codes.end() ? std::to_string(HIWORD(wParam)) : code->second);
  } else if (message == WM_HSCROLL || message == WM_VSCROLL) {
    line += " " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam));
  }
  return line;
}

}  // namespace

std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> reaction;

std::map<HWND, std::string>& labels() {
  static std::map<HWND, std::string> names;
  return names;
}

std::vector<std::string>& transcript() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string> takeTranscript() {
  std::vector<std::string> lines;
  lines.swap(transcript());
  return lines;
}

INT_PTR CALLBACK recordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!messageName(message).empty()) {
    // Written before reaction runs, so lines caused by messages sent from inside reaction come
    // after the line that triggered them.
    transcript().push_back(describe(dialog, message, wParam));
  }
  // Called for unrecorded messages too, so a reaction must check the message itself.
  if (reaction) {
    return reaction(dialog, message, wParam, lParam);
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

HWND createTestDialog(int templateId, HWND parent, LPARAM parameter) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(templateId), parent, recordingDialogProc,
                            parameter);
}

}  // namespace win32test
