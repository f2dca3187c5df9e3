// HEADLESS_ONLY: it sets the display's DPI and whether GetDpiForWindow exists, which only the headless Win32 can.
// Dialog units become pixels without a dialog: through the system's base units, at the DPI of the window's
// monitor, or the system's when the system cannot tell a window's.
#include <gtest/gtest.h>

#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "tessaron/ui/Dialog.h"

namespace {

class DialogUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless_ResetDisplay(); }
  void TearDown() override {
    Headless_DestroyAllWindows();
    Headless_ResetDisplay();
  }
};

TEST_F(DialogUnitsTest, WithoutADialogThroughTheSystemsBaseUnitsAtTheWindowsDpi) {
  EXPECT_EQ(tessaron::getDpi(nullptr), 96);
  EXPECT_EQ(tessaron::dialogUnitsToPixelsXWithoutDialog(449, nullptr), 898);
  EXPECT_EQ(tessaron::dialogUnitsToPixelsYWithoutDialog(323, nullptr), 646);

  const HWND top =
      CreateWindowExA(0, "Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Headless_SetWindowDpi(top, 144);
  EXPECT_EQ(tessaron::getDpi(top), 144);
  EXPECT_EQ(tessaron::dialogUnitsToPixelsXWithoutDialog(449, top), 1347);
  // Without GetDpiForWindow the window's device context tells.
  Headless_SetDpiForWindowAvailable(false);
  Headless_SetSystemDpi(120);
  EXPECT_EQ(tessaron::getDpi(top), 120);
}

}  // namespace
