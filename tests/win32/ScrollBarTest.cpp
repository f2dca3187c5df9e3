/*
 * Checks the vertical scroll bar of a dialog: how range, page and position are clamped, when the
 * bar is shown, and which messages scrolling sends. setBar sets up the bar and returns its
 * resulting state; the later tests then scroll or turn the wheel as a user would and read the
 * transcript. The limits matter throughout, as with range 0..7 and page 5 the last position is 7 -
 * 5 + 1 = 3.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using ScrollBarTest = Win32Fixture;

// Sets range, page and position in one call, so the position is clamped against the new range and
// page and not the old ones.
HeadlessScrollBar setBar(HWND window, int max, UINT page, int position) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, page, position, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  return Headless_ScrollBar(window);
}

TEST_F(ScrollBarTest, SetScrollInfoClampsPageAndPositionAsWin32Does) {
  // The mapping list: range 0..max(n − 1, 0), page 5, for n mappings.
  struct Case {
    const char* what;
    int max;
    UINT page;
    int position;
    UINT pageSeen;
    int positionSeen;
    bool shown;
  };
  // The page is cut to the size of the range, so 0..2 turns 5 into 3. The bar shows only if the
  // range exceeds one page: 0..4 fits five lines and hides it, 0..5 does not. Position 3 in 0..5
  // becomes 5 - 5 + 1 = 1. A page of 0 leaves the whole range reachable, so 9 becomes 7.
  const Case cases[] = {
      {"no mappings", 0, 5, 0, 1, 0, false},    {"three", 2, 5, 2, 3, 0, false},
      {"five", 4, 5, 3, 5, 0, false},           {"six", 5, 5, 3, 5, 1, true},
      {"eight, in range", 7, 5, 3, 5, 3, true}, {"eight, beyond", 7, 5, 9, 5, 3, true},
      {"no page", 7, 0, 9, 0, 7, true},         {"below the range", 7, 5, -4, 5, 0, true},
  };
  const HWND panel = createTestDialog(IDD_PANEL, host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessScrollBar bar = setBar(panel, c.max, c.page, c.position);
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, c.max);
    EXPECT_EQ(bar.page, c.pageSeen);
    EXPECT_EQ(bar.position, c.positionSeen);
    EXPECT_EQ(bar.shown, c.shown);
    // Starts with values that no case expects, so a field that GetScrollInfo left unwritten would
    // be noticed.
    SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 99, -1, -1};
    ASSERT_TRUE(GetScrollInfo(panel, SB_VERT, &read));
    EXPECT_EQ(read.nPage, c.pageSeen);
    EXPECT_EQ(read.nPos, c.positionSeen);
  }
}

TEST_F(ScrollBarTest, SetScrollPosClampsAndTheShownBarNarrowsTheClientArea) {
  const HWND panel = createTestDialog(IDD_PANEL, host);
  RECT before;
  GetClientRect(panel, &before);
  setBar(panel, 7, 5, 0);
  EXPECT_EQ(SetScrollPos(panel, SB_VERT, 10, TRUE), 0) << "it returns the previous position";
  EXPECT_EQ(GetScrollPos(panel, SB_VERT), 3);
  RECT after;
  GetClientRect(panel, &after);
  // A shown bar takes its width from the client area, so a layout measured before it appeared is
  // too wide.
  EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
  ShowScrollBar(panel, SB_VERT, FALSE);
  EXPECT_FALSE(Headless_ScrollBar(panel).shown);
  EXPECT_FALSE(Headless_Scroll(panel, SB_LINEDOWN)) << "a hidden bar cannot be clicked";
}

TEST_F(ScrollBarTest, AThumbDragSetsTheTrackingPositionBeforeTheWindowHearsOfIt) {
  const HWND panel = createTestDialog(IDD_PANEL, host);
  setBar(panel, 7, 5, 0);
  int trackingSeen = -1;
  reaction = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBTRACK) {
      // WM_VSCROLL carries only 16 bits of position, so window code asks for the tracking position
      // this way.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(dialog, SB_VERT, &info);
      trackingSeen = info.nTrackPos;
    }
    return TRUE;
  };
  takeTranscript();
  ASSERT_TRUE(Headless_Scroll(panel, SB_THUMBTRACK, 9));
  EXPECT_EQ(trackingSeen, 3);
  ASSERT_TRUE(Headless_Scroll(panel, SB_LINEDOWN));
  ASSERT_TRUE(Headless_Wheel(panel, -WHEEL_DELTA));
  // Position 9 was requested but 3 arrives. Each scroll action ends with code 8, SB_ENDSCROLL,
  // while 5 is SB_THUMBTRACK and 1 is SB_LINEDOWN.
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"201 WM_VSCROLL 5 3", "201 WM_VSCROLL 8 0",
                                                        "201 WM_VSCROLL 1 0", "201 WM_VSCROLL 8 0",
                                                        "201 WM_MOUSEWHEEL"}));
}

TEST_F(ScrollBarTest, AWheelTurnOverAChildThatIgnoresItReachesItsParent) {
  const HWND panel = createTestDialog(IDD_PANEL, host);
  const HWND row = createTestDialog(IDD_ROW, panel);
  ShowWindow(row, SW_SHOW);
  // The label must be set before the wheel turns, because describe looks it up when the line is
  // written.
  labels()[row] = "row";
  takeTranscript();
  // No reaction is set, so the row's procedure returns FALSE, meaning not handled, and the message
  // goes on to the panel.
  ASSERT_TRUE(Headless_Wheel(row, WHEEL_DELTA));
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"row WM_MOUSEWHEEL", "201 WM_MOUSEWHEEL"}));
}

}  // namespace
}  // namespace win32test
