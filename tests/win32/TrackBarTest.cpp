/*
 * Drives the headless track bar through a simulated drag and checks the notifications the dialog
 * gets, the positions its handler reads back and the clamping to the range. The fixture's reaction
 * hook answers WM_HSCROLL, while the transcript keeps the order of the messages.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using TrackBarTest = Win32Fixture;

TEST_F(TrackBarTest, ADragReportsEachClampedPositionThenThePositionAndTheEnd) {
  const HWND dialog = openSettings();
  const HWND level = GetDlgItem(dialog, IDC_LEVEL);
  SendMessageA(level, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  std::vector<LRESULT> positionsRead;
  reaction = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message != WM_HSCROLL) {
      return FALSE;
    }
    EXPECT_EQ(reinterpret_cast<HWND>(lParam), level);
    positionsRead.push_back(SendMessageA(level, TBM_GETPOS, 0, 0));
    if (LOWORD(wParam) == TB_THUMBTRACK && HIWORD(wParam) == 29) {
      SendMessageA(level, TBM_SETPOS, TRUE, 28);  // a handler that writes the position back takes effect
    }
    return TRUE;
  };
  takeTranscript();
  ASSERT_TRUE(Headless_DragTrackBar(level, {10, 29, 150}));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"200 WM_COMMAND 1001 EN_KILLFOCUS", "200 WM_HSCROLL 5 10", "200 WM_HSCROLL 5 29",
                                      "200 WM_HSCROLL 5 100", "200 WM_HSCROLL 4 100", "200 WM_HSCROLL 8 0"}));
  // The position is already updated when the handler runs: 150 is clamped to 100, then read again
  // at the thumb-position and end notifications. The 29 is read before the handler writes 28.
  EXPECT_EQ(positionsRead, (std::vector<LRESULT>{10, 29, 100, 100, 100}));
  EXPECT_EQ(Headless_TrackBar(level).position, 100);
  SendMessageA(level, TBM_SETPOS, TRUE, -5);
  EXPECT_EQ(Headless_TrackBar(level).position, 0) << "set positions are clamped too, without a notification";
  EXPECT_TRUE(takeTranscript().empty());
}

}  // namespace
}  // namespace win32test
