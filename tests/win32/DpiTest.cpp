/*
 * Checks the sources a dialog's scale can come from: the window's DPI, the device context's DPI
 * and the system dialog base units. Window and system DPI are set to different values, so a result
 * shows which one was used. MulDiv is tested here too, since converting dialog units depends on
 * its rounding.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using DpiTest = Win32Fixture;

typedef UINT(WINAPI* GetDpiForWindowFunction)(HWND);

// How code finds GetDpiForWindow: looked up at run time, as Windows before 10 lacks it.
GetDpiForWindowFunction lookUpGetDpiForWindow() {
  // The step through void (*)() avoids a compiler warning about casting between unrelated function
  // types.
  return reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
}

TEST_F(DpiTest, WindowDpiComesFromItsTopLevelWindowAndTheSystemDpiFromTheDeviceContext) {
  Headless_SetSystemDpi(120);
  Headless_SetWindowDpi(host, 144);
  const HWND panel = createTestDialog(IDD_PANEL, host);
  const GetDpiForWindowFunction getDpiForWindow = lookUpGetDpiForWindow();
  ASSERT_NE(getDpiForWindow, nullptr);
  EXPECT_EQ(getDpiForWindow(panel), 144u);

  Headless_SetDpiForWindowAvailable(false);
  // The lookup must be repeated, as the pointer fetched earlier says nothing about availability
  // now.
  EXPECT_EQ(lookUpGetDpiForWindow(), nullptr);
  const HDC context = GetDC(panel);
  EXPECT_EQ(GetDeviceCaps(context, LOGPIXELSX), 120);
  EXPECT_EQ(ReleaseDC(panel, context), 1);
}

TEST_F(DpiTest, SystemDialogBaseUnitsStayPinnedWhateverTheDpi) {
  Headless_SetSystemDpi(144);
  EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
  EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
  EXPECT_EQ(MulDiv(449, LOWORD(GetDialogBaseUnits()), 4), 898);
}

TEST_F(DpiTest, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int number;
    int numerator;
    int denominator;
    int result;
  };
  // 5 × 1 / 2 = 2.5 becomes 3 and -2.5 becomes -3. A zero denominator and a result too large for
  // an int, as in the last case, both give -1.
  const Case cases[] = {{449, 8, 4, 898}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {323, 13, 8, 525}, {7, 1, 0, -1},
                        {0x7fffffff, 2, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result) << c.number << " " << c.numerator;
  }
}

}  // namespace
}  // namespace win32test
