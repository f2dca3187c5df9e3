/*
 * Checks that the headless combo box tells its parent dialog the same notifications, in the same
 * order, as a user's action would cause, and stays silent when the program changes it by message.
 * The fixture fills the channel box of the settings dialog with three items and selects the middle
 * one. Tests then act as mouse or keyboard, and compare the transcript of messages the dialog
 * received. Taking the transcript also empties it, so each comparison covers only what happened
 * since the last one.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

class ComboBoxTest : public Win32Fixture {
 protected:
  void SetUp() override {
    Win32Fixture::SetUp();
    dialog = openSettings();
    box = GetDlgItem(dialog, IDC_CHANNEL);
    for (const char* text : {"<None>", "1. Keys", "2. Pads"}) {
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Only the last item gets data, so that the default of 0 can be checked on another one.
    SendMessageA(box, CB_SETITEMDATA, 2, 7);
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    takeTranscript();
  }

  HWND dialog = nullptr;
  HWND box = nullptr;
};

TEST_F(ComboBoxTest, AMousePickTellsDropDownSelectionEndAndCloseUpAlsoForTheSameItem) {
  // The focus is in the name edit at first, so its loss and the box's gain are told before the
  // list drops down. The second pick finds the focus already here and has neither line.
  ASSERT_TRUE(Headless_PickComboItem(box, 2));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_KILLFOCUS", "200 WM_COMMAND 1003 CBN_SETFOCUS",
                                      "200 WM_COMMAND 1003 CBN_DROPDOWN", "200 WM_COMMAND 1003 CBN_SELCHANGE",
                                      "200 WM_COMMAND 1003 CBN_SELENDOK", "200 WM_COMMAND 1003 CBN_CLOSEUP"}));
  ASSERT_TRUE(Headless_PickComboItem(box, "2. Pads"));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1003 CBN_DROPDOWN", "200 WM_COMMAND 1003 CBN_SELCHANGE",
                                      "200 WM_COMMAND 1003 CBN_SELENDOK", "200 WM_COMMAND 1003 CBN_CLOSEUP"}));
  const HeadlessComboBox seen = Headless_ComboBox(box);
  EXPECT_EQ(seen.selection, 2);
  EXPECT_EQ(seen.items[2].data, 7);
  EXPECT_EQ(seen.items[1].data, 0) << "items added without data read 0";
  EXPECT_FALSE(seen.droppedDown);
  EXPECT_EQ(Headless_Text(box), "2. Pads");
}

TEST_F(ComboBoxTest, AListDroppedDownStaysOpenForThePickThatFollows) {
  ASSERT_TRUE(Headless_DropDownComboBox(box));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_KILLFOCUS", "200 WM_COMMAND 1003 CBN_SETFOCUS",
                                      "200 WM_COMMAND 1003 CBN_DROPDOWN"}));
  EXPECT_TRUE(Headless_ComboBox(box).droppedDown);
  // The list is open already, so no second CBN_DROPDOWN is told; the pick goes straight to the
  // change of selection.
  ASSERT_TRUE(Headless_PickComboItem(box, 0));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1003 CBN_SELCHANGE", "200 WM_COMMAND 1003 CBN_SELENDOK",
                                      "200 WM_COMMAND 1003 CBN_CLOSEUP"}));
  EXPECT_FALSE(Headless_ComboBox(box).droppedDown);
}

TEST_F(ComboBoxTest, TheCloseBoxAsksTheDialogToCloseAndLeavesTheFocus) {
  ASSERT_TRUE(Headless_Focus(box));
  takeTranscript();
  EXPECT_FALSE(Headless_ClickCloseBox(box)) << "a control has no caption";
  ASSERT_TRUE(Headless_ClickCloseBox(dialog));
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"200 WM_CLOSE"}));
  EXPECT_EQ(GetFocus(), box);
}

TEST_F(ComboBoxTest, AnArrowKeyOnTheClosedBoxOnlyChangesTheSelection) {
  ASSERT_TRUE(Headless_Focus(box));
  takeTranscript();
  ASSERT_TRUE(Headless_PressKey(VK_DOWN));
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"200 WM_COMMAND 1003 CBN_SELCHANGE"}));
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 2);
  // The first key went from item 1 to item 2, the last one, so this one changes nothing and must
  // not be told.
  ASSERT_TRUE(Headless_PressKey(VK_DOWN));
  EXPECT_TRUE(takeTranscript().empty()) << "nothing below the last item";
  EXPECT_EQ(GetFocus(), box) << "the box keeps its arrows from the dialog manager";
}

TEST_F(ComboBoxTest, TheParentMayRefillTheBoxWhileItDropsDownOrChanges) {
  reaction = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message != WM_COMMAND || LOWORD(wParam) != IDC_CHANNEL) {
      return FALSE;
    }
    // The limit of three items lets the late one in once only, even if the list drops down again.
    if (HIWORD(wParam) == CBN_DROPDOWN && SendMessageA(box, CB_GETCOUNT, 0, 0) <= 3) {
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("3. Late"));
    }
    if (HIWORD(wParam) == CBN_SELCHANGE) {
      // Read before the reset, which clears the selection. Only index 3, the late item, leads to
      // "rebuilt" being selected; another index would leave the box without a selection, and the
      // final check would fail.
      const LRESULT picked = SendMessageA(box, CB_GETCURSEL, 0, 0);
      SendMessageA(box, CB_RESETCONTENT, 0, 0);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("rebuilt"));
      SendMessageA(box, CB_SETCURSEL, picked == 3 ? 0 : CB_ERR, 0);
    }
    return TRUE;
  };
  ASSERT_TRUE(Headless_PickComboItem(box, "3. Late")) << "an item added at drop-down can be picked";
  EXPECT_EQ(Headless_Text(box), "rebuilt");
}

TEST_F(ComboBoxTest, APickBeyondTheListIsRefusedAndTheListClosesAgain) {
  ASSERT_TRUE(Headless_Focus(box));
  takeTranscript();
  // Valid indexes are 0 to 2. The list still opens, since the parent might add items then, but
  // closes with a cancel, and item 1 stays selected.
  EXPECT_FALSE(Headless_PickComboItem(box, 3));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1003 CBN_DROPDOWN", "200 WM_COMMAND 1003 CBN_SELENDCANCEL",
                                      "200 WM_COMMAND 1003 CBN_CLOSEUP"}));
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboBoxTest, MessagesChangeTheBoxWithoutTellingTheParent) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int selectionAfter;
  };
  // Each row starts with item 1 of three selected. An index past the end clears the selection and
  // returns CB_ERR. Deleting item 0 returns the 2 items left, and the selected one moves from 1 to
  // 0. The exact search ignores case, and -1 makes it start at the top. Storage for 17 more items
  // gives 3 + 17 = 20.
  const Case cases[] = {
      {CB_SETCURSEL, 0, 0, 0, 0},
      {CB_SETCURSEL, 5, 0, CB_ERR, -1},
      {CB_GETITEMDATA, 9, 0, CB_ERR, 1},
      {CB_DELETESTRING, 0, 0, 2, 0},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("2. PADS"), 2, 1},
      {CB_INITSTORAGE, 17, 0, 20, 1},
      {CB_RESETCONTENT, 0, 0, CB_OKAY, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(box, c.message, c.wParam, c.lParam), c.result);
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), c.selectionAfter);
    // These two messages take items away, so the list is filled again for the rows that follow.
    if (c.message == CB_DELETESTRING || c.message == CB_RESETCONTENT) {
      SendMessageA(box, CB_RESETCONTENT, 0, 0);
      for (const char* text : {"<None>", "1. Keys", "2. Pads"}) {
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      }
    }
  }
  EXPECT_TRUE(takeTranscript().empty());
}

}  // namespace
}  // namespace win32test
