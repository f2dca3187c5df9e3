/*
 * Checks how the headless dialog manager handles keys: moving the focus by Tab, pressing buttons
 * by Space, Enter and Escape, and leaving arrows to a control that uses them. Each test opens the
 * settings dialog, presses keys and looks at the focus or at the commands the dialog received.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using DialogKeyboardTest = Win32Fixture;

TEST_F(DialogKeyboardTest, TabVisitsTheShownEnabledTabStopsInTemplateOrderAndShiftTabGoesBack) {
  const HWND dialog = openSettings();
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME));
  const std::vector<int> forward{IDC_LOUD, IDC_CHANNEL, IDC_LEVEL, IDC_APPLY, IDOK, IDCANCEL, IDC_NAME};
  for (const int id : forward) {
    ASSERT_TRUE(Headless_PressKey(VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  // Starts one before the end of the list, because the focus is already on its last entry, the
  // name edit. The way back thus begins at IDCANCEL and ends at IDC_LOUD.
  for (auto id = forward.rbegin() + 1; id != forward.rend(); ++id) {
    ASSERT_TRUE(Headless_PressKey(VK_TAB, true));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), *id);
  }
}

TEST_F(DialogKeyboardTest, SpaceEnterAndEscapeDoWhatTheDialogManagerDoes) {
  const HWND dialog = openSettings();
  struct Case {
    int focusedId;
    UINT key;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {IDC_LOUD, VK_SPACE, {"200 WM_COMMAND 1002 CLICKED"}},
      {IDC_APPLY, VK_SPACE, {"200 WM_COMMAND 1006 CLICKED"}},
      {IDC_LOUD, VK_RETURN, {"200 WM_COMMAND 1 CLICKED"}},  // the default push button
      {IDC_APPLY, VK_RETURN, {"200 WM_COMMAND 1006 CLICKED"}},  // a focused push button takes Enter
      {IDC_NAME, VK_ESCAPE, {"200 WM_COMMAND 2 CLICKED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusedId);
    SetFocus(GetDlgItem(dialog, c.focusedId));
    // Drops the messages caused by moving the focus, so that only those of the key are compared.
    takeTranscript();
    ASSERT_TRUE(Headless_PressKey(c.key));
    EXPECT_EQ(takeTranscript(), c.commands);
  }
  // Space checked the box once; Enter, pressed later with the focus on it, must not have toggled
  // it back.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_LOUD), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogKeyboardTest, ArrowsMoveWithinAGroupButStayInAControlThatWantsThem) {
  const HWND dialog = openSettings();
  const HWND level = GetDlgItem(dialog, IDC_LEVEL);
  SetFocus(level);
  takeTranscript();
  ASSERT_TRUE(Headless_PressKey(VK_RIGHT));
  EXPECT_EQ(GetFocus(), level);
  EXPECT_EQ(SendMessageA(level, TBM_GETPOS, 0, 0), 1);
  // One key press gives two scroll messages: code 1, TB_LINEDOWN, for the step and code 8,
  // TB_ENDTRACK, for its end.
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"200 WM_HSCROLL 1 0", "200 WM_HSCROLL 8 0"}));
}

}  // namespace
}  // namespace win32test
