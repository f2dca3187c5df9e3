/*
 * Checks the order in which focus changes and control notifications reach a dialog, and what takes
 * the focus away. The tests act as a user through Headless_Click and Headless_Type or call the
 * window functions directly, then compare the transcript. They start from openSettings, which
 * leaves the focus in the name edit, so tests that want to see it arrive must first move it away.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using FocusTest = Win32Fixture;

TEST_F(FocusTest, TypingCommitsWhenTheFocusLeavesTheEdit) {
  const HWND dialog = openSettings();
  const HWND name = GetDlgItem(dialog, IDC_NAME);
  // Without this the edit would already have the focus and no EN_SETFOCUS would be sent. The line
  // that losing it causes is dropped by takeTranscript.
  Headless_FocusNowhere();
  takeTranscript();

  ASSERT_TRUE(Headless_Type(name, "Kick"));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_SETFOCUS", "200 WM_COMMAND 1001 EN_UPDATE",
                                      "200 WM_COMMAND 1001 EN_CHANGE", "200 WM_COMMAND 1001 EN_KILLFOCUS"}));
  EXPECT_EQ(Headless_Text(name), "Kick");
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, AClickElsewhereTakesTheFocusBeforeItsOwnNotification) {
  const HWND dialog = openSettings();
  const HWND loud = GetDlgItem(dialog, IDC_LOUD);
  // -1 is no button state, so it would show that the click was never seen.
  int stateSeenByTheClick = -1;
  reaction = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LOUD) {
      // Asks the check box from inside its own notification, which proves that the state had
      // changed before the dialog was told.
      stateSeenByTheClick = static_cast<int>(SendMessageA(loud, BM_GETCHECK, 0, 0));
    }
    return FALSE;
  };
  // Passing false keeps the focus in the edit after typing, so the later click is what takes it
  // away.
  ASSERT_TRUE(Headless_Type(GetDlgItem(dialog, IDC_NAME), "x", false));
  takeTranscript();
  ASSERT_TRUE(Headless_Click(loud));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_KILLFOCUS", "200 WM_COMMAND 1002 CLICKED"}));
  EXPECT_EQ(stateSeenByTheClick, BST_CHECKED) << "an auto check box turns before it tells";
  EXPECT_EQ(GetFocus(), loud);
}

TEST_F(FocusTest, SettingTheTextOfAnEditIsNoFocusChange) {
  const HWND dialog = openSettings();
  // The edit reports its new text even when a program sets it, but no focus line may appear.
  SetWindowTextA(GetDlgItem(dialog, IDC_NAME), "Snare");
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_UPDATE", "200 WM_COMMAND 1001 EN_CHANGE"}));
}

TEST_F(FocusTest, TheFocusLeavesAWindowThatIsHiddenDisabledOrDestroyed) {
  struct Case {
    const char* what;
    std::function<void(HWND dialog, HWND name)> act;
    bool dialogStillThere;
  };
  const Case cases[] = {
      {"hidden", [](HWND, HWND name) { ShowWindow(name, SW_HIDE); }, true},
      {"disabled", [](HWND, HWND name) { EnableWindow(name, FALSE); }, true},
      {"dialog closed", [](HWND dialog, HWND) { DestroyWindow(dialog); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND dialog = openSettings();
    const HWND name = GetDlgItem(dialog, IDC_NAME);
    // Each case depends on the focus starting in the edit, otherwise there would be no
    // EN_KILLFOCUS to look for.
    ASSERT_EQ(GetFocus(), name);
    c.act(dialog, name);
    const std::vector<std::string> lines = takeTranscript();
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared, because closing the dialog adds its destruction messages
    // after it.
    EXPECT_EQ(lines.front(), "200 WM_COMMAND 1001 EN_KILLFOCUS") << "while the dialog still handles messages";
    EXPECT_NE(GetFocus(), name);
    EXPECT_EQ(IsWindow(dialog) != FALSE, c.dialogStillThere);
    // Cleans up after the first two cases; in the third the dialog is already gone. The lines this
    // causes are then dropped, so they cannot leak into the next case.
    DestroyWindow(dialog);
    takeTranscript();
  }
}

TEST_F(FocusTest, AUserCannotReachAHiddenOrDisabledControl) {
  const HWND dialog = openSettings();
  const HWND panel = createTestDialog(IDD_PANEL, host);
  const HWND rowInPanel = createTestDialog(IDD_ROW, panel);
  // The row itself is shown and only its parent hidden, so the refused click below can be due to
  // nothing but the parent.
  ShowWindow(rowInPanel, SW_SHOW);
  ShowWindow(panel, SW_HIDE);
  takeTranscript();
  EXPECT_FALSE(Headless_Click(GetDlgItem(dialog, IDC_HIDDEN)));
  EXPECT_FALSE(Headless_Click(GetDlgItem(dialog, IDC_DISABLED)));
  EXPECT_FALSE(Headless_Click(GetDlgItem(rowInPanel, IDC_ROW_UP))) << "its parent is hidden";
  EXPECT_FALSE(Headless_Click(GetDlgItem(dialog, IDC_GROUP))) << "a group box is no button to press";
  EXPECT_FALSE(Headless_Type(GetDlgItem(dialog, IDC_NAME_LABEL), "x")) << "a static text is no edit";
  // Comes after the other attempts, since a disabled dialog would make all of them fail for this
  // one reason.
  EnableWindow(dialog, FALSE);
  EXPECT_FALSE(Headless_Click(GetDlgItem(dialog, IDC_APPLY))) << "its dialog is disabled";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_APPLY))) << "though its own state is enabled, as in Win32";
  EXPECT_TRUE(takeTranscript().empty());
}

}  // namespace
}  // namespace win32test
