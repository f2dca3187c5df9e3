/*
 * Checks the order in which destroying a window reaches its children and the windows it owns. The
 * fixture builds a small tree under the host window and gives each dialog a label, so that the
 * transcript names who received which message. Tests destroy the panel or the host, then compare
 * the transcript and ask which handles are still alive.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

class DestroyTest : public Win32Fixture {
 protected:
  // The plug-in window's shape: a panel with two rows, and a settings dialog the host window owns.
  void SetUp() override {
    Win32Fixture::SetUp();
    panel = createTestDialog(IDD_PANEL, host);
    rowA = createTestDialog(IDD_ROW, panel);
    rowB = createTestDialog(IDD_ROW, panel);
    settings = createTestDialog(IDD_SETTINGS, host);
    labels() = {{panel, "panel"}, {rowA, "A"}, {rowB, "B"}, {settings, "settings"}};
    takeTranscript();
  }

  HWND panel = nullptr;
  HWND rowA = nullptr;
  HWND rowB = nullptr;
  HWND settings = nullptr;
};

TEST_F(DestroyTest, ParentFirstThenChildrenFirstToLastSkippingWhatAHandlerDestroyed) {
  struct Case {
    const char* what;
    bool panelClosesRowB;
    std::vector<std::string> transcript;
  };
  const Case cases[] = {
      {"plain",
       false,
       {"panel WM_DESTROY", "A WM_DESTROY", "B WM_DESTROY", "A WM_NCDESTROY", "B WM_NCDESTROY",
        "panel WM_NCDESTROY"}},
      {"the panel closes row B in its WM_DESTROY",
       true,
       {"panel WM_DESTROY", "B WM_DESTROY", "B WM_NCDESTROY", "A WM_DESTROY", "A WM_NCDESTROY",
        "panel WM_NCDESTROY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case uses the windows from the fixture's own SetUp(); comparing addresses tells
    // whether this is that case.
    if (&c != cases) {  // a fresh set of windows for each case
      TearDown();
      SetUp();
    }
    reaction = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
      if (c.panelClosesRowB && dialog == panel && message == WM_DESTROY) {
        EXPECT_TRUE(IsWindow(rowA)) << "children still exist during their parent's WM_DESTROY";
        // Row B gets both of its messages right here, inside the panel's WM_DESTROY. The walk over
        // the children that follows must then pass it over and go on with row A.
        DestroyWindow(rowB);
      }
      return message == WM_INITDIALOG;
    };
    ASSERT_TRUE(DestroyWindow(panel));
    EXPECT_EQ(takeTranscript(), c.transcript);
    EXPECT_FALSE(IsWindow(rowA));
    EXPECT_TRUE(IsWindow(settings)) << "an owned window outlives the closing of a window it is not owned by";
  }
}

TEST_F(DestroyTest, AnOwnerTakesItsOwnedWindowsAlongFirst) {
  // The host owns the settings dialog and is the panel's parent, so the settings go first. Their
  // name edit has the focus, hence the EN_KILLFOCUS at the start.
  ASSERT_TRUE(DestroyWindow(host));
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"settings WM_COMMAND 1001 EN_KILLFOCUS", "settings WM_DESTROY",
                                      "settings WM_NCDESTROY", "panel WM_DESTROY", "A WM_DESTROY", "B WM_DESTROY",
                                      "A WM_NCDESTROY", "B WM_NCDESTROY", "panel WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(settings));
  EXPECT_FALSE(DestroyWindow(host)) << "a handle is never reused, so it stays dead";
}

}  // namespace
}  // namespace win32test
