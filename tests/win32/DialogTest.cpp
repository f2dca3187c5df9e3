/*
 * Checks how dialogs are built from templates, measured, shown, nested and closed. Each test
 * creates dialogs whose procedure is recordingDialogProc, optionally steers them through reaction,
 * and compares takeTranscript with the exact message order. Sizes are compared with what
 * MapDialogRect gives for the same dialog, so those checks hold for whatever font the dialog got;
 * one test pins the absolute pixels. Because takeTranscript empties the record, each call covers
 * just the messages since the one before.
 */
#include "tests/win32/Win32Fixture.h"

namespace win32test {
namespace {

using DialogTest = Win32Fixture;

// Works on its own copy of the rectangle, as MapDialogRect converts in place. Horizontal units are
// quarters of the font's base width, vertical ones eighths of its height.
RECT dialogUnits(HWND dialog, RECT units) {
  MapDialogRect(dialog, &units);
  return units;
}

// Where a template's x, y, cx, cy put a window: position and size each converted, as a dialog's are made.
RECT templatePlace(HWND dialog, int x, int y, int cx, int cy) {
  const RECT converted = dialogUnits(dialog, RECT{x, y, cx, cy});
  // Adding converted sizes differs from converting the far edge, because each value is rounded on
  // its own. With a base height of 13, y 26 gives 42 and height 10 gives 16, so the bottom is 58;
  // converting 36 directly would give 59.
  return RECT{converted.left, converted.top, converted.left + converted.right, converted.top + converted.bottom};
}

// A control's rectangle in its dialog's client coordinates.
RECT placeInDialog(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // A RECT is passed as two points, its top left and bottom right corners, and a null source
  // window means screen coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

// RECT has no equality operator; separate checks also show which side is off.
void expectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(DialogTest, IsMadeFromItsTemplateWithTheFontFirstAndTheParameterLast) {
  LPARAM parameter = 0;
  // Captures by reference, so parameter must stay alive for as long as this reaction can run.
  reaction = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      parameter = lParam;
      return TRUE;
    }
    return FALSE;
  };
  const HWND dialog = createTestDialog(IDD_SETTINGS, host, 42);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"200 WM_SETFONT", "200 WM_INITDIALOG",
                                                        "200 WM_COMMAND 1001 EN_SETFOCUS"}))
      << "TRUE from WM_INITDIALOG focuses the first tab stop";
  EXPECT_EQ(parameter, 42);

  struct Expected {
    const char* className;
    int id;
    const char* text;
  };
  const Expected controls[] = {
      {"Static", IDC_NAME_LABEL, "Name"}, {"Edit", IDC_NAME, ""},
      {"Button", IDC_LOUD, "Loud"},       {"ComboBox", IDC_CHANNEL, ""},
      {"msctls_trackbar32", IDC_LEVEL, ""}, {"Button", IDC_GROUP, "Say \"hi\"\r\nsecond line"},
      {"Button", IDC_APPLY, "Apply"},     {"Button", IDC_HIDDEN, "Hidden"},
      {"Button", IDC_DISABLED, "Disabled"}, {"Button", IDOK, "OK"},
      {"Button", IDCANCEL, "Cancel"},
  };
  const std::vector<HeadlessWindow> windows = Headless_Walk(dialog);
  // The walk starts with the dialog itself, so 11 controls make 12 windows and control i is found
  // at windows[i + 1], in template order.
  ASSERT_EQ(windows.size(), 1 + sizeof controls / sizeof controls[0]);
  EXPECT_EQ(windows[0].className, "#32770");
  EXPECT_EQ(windows[0].text, "Settings");
  for (std::size_t i = 0; i < sizeof controls / sizeof controls[0]; ++i) {
    SCOPED_TRACE(controls[i].id);
    EXPECT_EQ(windows[i + 1].className, controls[i].className);
    EXPECT_EQ(windows[i + 1].id, controls[i].id);
    EXPECT_EQ(windows[i + 1].text, controls[i].text);
    EXPECT_EQ(windows[i + 1].depth, 1);
  }

  EXPECT_EQ(GetParent(dialog), host) << "a popup dialog is owned by the window it was given";
  EXPECT_EQ(GetAncestor(dialog, GA_ROOT), dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  // Neither control is touched by the test, so its hidden or disabled state comes from the
  // template's styles.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_HIDDEN)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DISABLED)));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME));
  EXPECT_EQ(Headless_Dialogs(IDD_SETTINGS, host), std::vector<HWND>{dialog});
}

TEST_F(DialogTest, NoDialogWithoutItsTemplateOrAParentForAChild) {
  EXPECT_EQ(createTestDialog(999, host), nullptr);
  // The template id is valid here and the module is wrong, whereas the first case has the right
  // module and an unknown id.
  EXPECT_EQ(CreateDialogParamA(GetModuleHandleA("user32.dll"), MAKEINTRESOURCE(IDD_SETTINGS), host,
                               recordingDialogProc, 0),
            nullptr)
      << "templates belong to the module that holds them";
  // The panel is a child dialog, so it cannot exist without a parent. The empty transcript below
  // shows that all three attempts fail before the procedure gets a message.
  EXPECT_EQ(createTestDialog(IDD_PANEL, nullptr), nullptr);
  EXPECT_TRUE(takeTranscript().empty());
}

TEST_F(DialogTest, SizesAndPlacesFollowTheDialogFontThroughMapDialogRect) {
  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    // Set before the dialogs are created, so that both are built under this DPI.
    Headless_SetWindowDpi(host, dpi);
    const HWND panel = createTestDialog(IDD_PANEL, host);
    RECT client;
    GetClientRect(panel, &client);
    expectRect(client, templatePlace(panel, 0, 0, 449, 323));

    const HWND settings = createTestDialog(IDD_SETTINGS, host);
    expectRect(placeInDialog(GetDlgItem(settings, IDC_LOUD)), templatePlace(settings, 7, 26, 60, 10));
    RECT settingsClient;
    GetClientRect(settings, &settingsClient);
    expectRect(settingsClient, templatePlace(settings, 0, 0, 200, 120));

    const HWND row = createTestDialog(IDD_ROW, panel);
    // Not a real rectangle: 48 is the row's y and 96 its height, both in dialog units, so bottom
    // holds a converted height and not an edge.
    const RECT rowPlace = dialogUnits(panel, RECT{0, 48, 0, 96});
    // SWP_NOSIZE makes the two zero sizes ignored, and the row keeps the height its template gave
    // it.
    SetWindowPos(row, HWND_TOP, rowPlace.left, rowPlace.top, 0, 0, SWP_NOSIZE);
    const RECT placed = placeInDialog(row);
    EXPECT_EQ(placed.top, rowPlace.top);
    EXPECT_EQ(placed.bottom - placed.top, rowPlace.bottom - rowPlace.top);
    // Destroying the panel takes its child row along, so the next DPI starts without dialogs from
    // this round.
    DestroyWindow(panel);
    DestroyWindow(settings);
  }
}

TEST_F(DialogTest, TheDialogFontOf96DpiMakesThePluginWindow674By525) {
  // Our display's own metric for 8-point "MS Shell Dlg" (6 × 13 base units); the real one may differ.
  const HWND panel = createTestDialog(IDD_PANEL, host);
  RECT client;
  GetClientRect(panel, &client);
  // 449 × 6 / 4 = 673.5 rounds up to 674, and 323 × 13 / 8 = 524.875 rounds to 525.
  EXPECT_EQ(client.right, 674);
  EXPECT_EQ(client.bottom, 525);
}

TEST_F(DialogTest, AnInvisibleTemplateStaysHiddenUntilItsProcedureShowsIt) {
  const HWND panel = createTestDialog(IDD_PANEL, host);
  // Made while no reaction is set, so nothing shows it; the second row differs only in that its
  // WM_INITDIALOG calls ShowWindow.
  const HWND hiddenRow = createTestDialog(IDD_ROW, panel);
  EXPECT_FALSE(IsWindowVisible(hiddenRow));
  reaction = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      ShowWindow(dialog, SW_SHOW);
    }
    return message == WM_INITDIALOG;
  };
  EXPECT_TRUE(IsWindowVisible(createTestDialog(IDD_ROW, panel)));
}

TEST_F(DialogTest, ADialogMayBeMadeInsideAnotherOnesInitAndMayCloseItselfThere) {
  // The plug-in window's two steps: the first one measures and closes itself, the second makes its children.
  bool measuring = true;
  reaction = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
    // Only a panel's WM_INITDIALOG takes part in the two steps. Rows get the default TRUE, and
    // other messages, such as those DestroyWindow causes, get FALSE.
    if (message != WM_INITDIALOG || Headless_TemplateId(dialog) != IDD_PANEL) {
      return message == WM_INITDIALOG;
    }
    if (measuring) {
      // Cleared before the nested creation, whose own WM_INITDIALOG runs this same reaction; left
      // set, each new panel would destroy itself and create another without end.
      measuring = false;
      DestroyWindow(dialog);
      createTestDialog(IDD_PANEL, host);
      return TRUE;
    }
    createTestDialog(IDD_ROW, dialog);
    return TRUE;
  };
  // The outer call returns null because its window was destroyed during WM_INITDIALOG, though the
  // panel created inside it lives on.
  EXPECT_EQ(createTestDialog(IDD_PANEL, host), nullptr) << "the first one is gone";
  const std::vector<HWND> panels = Headless_Dialogs(IDD_PANEL);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(Headless_Dialogs(IDD_ROW, panels[0]).size(), 1u);
  // The first panel's destruction is complete before the second gets its font, and the row's
  // messages come last because it is made during the second panel's WM_INITDIALOG.
  EXPECT_EQ(takeTranscript(),
            (std::vector<std::string>{"201 WM_SETFONT", "201 WM_INITDIALOG", "201 WM_DESTROY", "201 WM_NCDESTROY",
                                      "201 WM_SETFONT", "201 WM_INITDIALOG", "202 WM_SETFONT", "202 WM_INITDIALOG"}));
}

TEST_F(DialogTest, NullAndDeadWindowsAreAnsweredWithNothing) {
  const HWND dialog = openSettings();
  DestroyWindow(dialog);
  // Drops the lines of the destruction, so the final check sees only what the calls on dead
  // handles would cause.
  takeTranscript();
  for (const HWND gone : {static_cast<HWND>(nullptr), dialog}) {
    EXPECT_EQ(SendMessageA(gone, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(gone, IDOK), nullptr);
    EXPECT_FALSE(IsWindowVisible(gone));
  }
  EXPECT_TRUE(takeTranscript().empty());
}

TEST_F(DialogTest, TheCloseBoxAsksForCancelWhenTheProcedureLeavesWmCloseAlone) {
  const HWND dialog = openSettings();
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  // The default handling of WM_CLOSE posts the cancel command instead of sending it, so it arrives
  // only once messages are dispatched. The 2 in its line is IDCANCEL.
  EXPECT_EQ(Headless_DispatchMessages(), 1);
  EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"200 WM_CLOSE", "200 WM_COMMAND 2 CLICKED"}));
}

}  // namespace
}  // namespace win32test
