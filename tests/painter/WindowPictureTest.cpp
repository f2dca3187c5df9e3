// What the painter draws of a window: every visible window of its tree as the pieces a user sees, placed as the
// window system placed them (96 DPI, dialog units through the dialog's font), with the texts and states the
// controls hold. Pixels are never compared.
#include "platform/painter/WindowPicture.h"

#include "PngSize.h"

#include "platform/win32/headless.h"
#include "platform/win32/resources.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace {

using painter::DrawnItem;
using painter::ItemKind;

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// Class, text, id and style come first, and the last four numbers are x, y, width and height in
// dialog units. The order matters: the tests expect the drawn items in this order and pick the
// combo box and the track bar by position.
const HeadlessDialogControl editorControls[] = {
    {"Button", "Source", 0, child | BS_GROUPBOX, 0, 4, 4, 200, 60},
    {"Button", "Learn source", 101, child | WS_TABSTOP, 0, 10, 16, 60, 14},
    {"Button", "OK", 102, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 76, 16, 50, 14},
    {"Button", "Hidden", 103, WS_CHILD | WS_TABSTOP, 0, 130, 16, 50, 14},
    {"Button", "Let matched events through", 104, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 34, 120, 10},
    {"Button", "Send feedback only if track armed", 105, child | WS_TABSTOP | BS_AUTOCHECKBOX | WS_DISABLED, 0, 10,
     46, 150, 10},
    {"ComboBox", "", 106, child | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 10, 70, 100, 60},
    {"Edit", "0.5", 107, child | WS_TABSTOP | ES_AUTOHSCROLL, 0, 120, 70, 40, 14},
    {"Static", "CC 7\r\nChannel 1", 108, child | SS_CENTER, 0, 10, 90, 60, 20},
    {TRACKBAR_CLASSA, "", 109, child | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS, 0, 80, 90, 100, 15},
};
// The text "Row" marks what belongs to the child dialog; tests use it to filter that control out
// or to notice that it was drawn.
const HeadlessDialogControl listControls[] = {
    {"Static", "Row", 201, child, 0, 4, 4, 40, 8},
};
// The child dialog starts at y = 110 and is 40 units high, so it ends exactly at the parent's
// height of 150.
const HeadlessDialogTemplate templates[] = {
    {901, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 220, 150, "Edit mapping", 8,
     "MS Shell Dlg", editorControls, static_cast<int>(std::size(editorControls))},
    {902, WS_CHILD | WS_VISIBLE | DS_SETFONT, 0, 0, 110, 220, 40, "", 8, "MS Shell Dlg", listControls, 1},
};

// Returning 0 leaves every message to the dialog manager's default handling.
INT_PTR CALLBACK noProcedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

class WindowPictureTest : public ::testing::Test {
protected:
  WindowPictureTest() {
    // The parent has to exist before the child dialog is created in it, and both before the
    // messages below can reach their controls.
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(901), nullptr, noProcedure, 0);
    list = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(902), dialog, noProcedure, 0);
    SendMessageA(control(104), BM_SETCHECK, BST_CHECKED, 0);
    for (const char* item : {"<FX input>", "Keyboard"}) {
      SendMessageA(control(106), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // The combo box does not sort, so the strings keep the order in which they were added and
    // index 1 is "Keyboard".
    SendMessageA(control(106), CB_SETCURSEL, 1, 0);
    SendMessageA(control(109), TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    SendMessageA(control(109), TBM_SETPOS, TRUE, 45);
    // Range 0..7 with a page of 5 can scroll to 7 - 5 + 1 = 3 at most, so position 3 is the very
    // end and is kept as given.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 7, 5, 3, 0};
    SetScrollInfo(list, SB_VERT, &info, TRUE);
  }
  ~WindowPictureTest() override {
    // Destroys the child dialog and all controls as well, so the list needs no call of its own.
    DestroyWindow(dialog);
    boost::system::error_code ignored;
    // The overload with an error code does not throw, which a destructor must not do.
    boost::filesystem::remove_all(folder, ignored);
  }

  // Finds direct children of the main dialog only; the child dialog's own controls are not
  // reachable through it.
  HWND control(int id) { return GetDlgItem(dialog, id); }

  // A place in dialog units of `owner`'s font (x, y, width, height as a template gives them), as the dialog manager
  // maps it (position and size each), in pixels relative to the painted dialog's top-left corner.
  RECT expected(HWND owner, RECT units) {
    // Width and height are mapped by themselves and added afterwards, because mapping the far edge
    // directly can round differently. With 6 pixels to 4 units, x = 3 and width = 3 give 5 + 5 =
    // 10, while mapping 6 gives 9.
    MapDialogRect(owner, &units);
    units.right += units.left;
    units.bottom += units.top;
    RECT outer{};
    GetWindowRect(dialog, &outer);
    POINT client{0, 0};
    // Goes through screen coordinates so that the same steps serve both the dialog and its child
    // dialog, whose client areas start at different places in the picture.
    ClientToScreen(owner, &client);
    const LONG dx = client.x - outer.left;
    const LONG dy = client.y - outer.top;
    return RECT{units.left + dx, units.top + dy, units.right + dx, units.bottom + dy};
  }

  static RECT rectOf(const DrawnItem& item) { return RECT{item.left, item.top, item.right, item.bottom}; }

  // As a member it is constructed before the constructor's body creates the dialogs, and it is
  // destroyed after the destructor's body has destroyed them.
  const HeadlessDialogResources resources{templates, static_cast<int>(std::size(templates))};
  HWND dialog = nullptr;
  HWND list = nullptr;
  boost::filesystem::path folder =
      boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("window-picture-%%%%-%%%%");
};

void expectRect(const RECT& actual, const RECT& wanted, const std::string& what) {
  EXPECT_EQ(actual.left, wanted.left) << what;
  EXPECT_EQ(actual.top, wanted.top) << what;
  EXPECT_EQ(actual.right, wanted.right) << what;
  EXPECT_EQ(actual.bottom, wanted.bottom) << what;
}

TEST_F(WindowPictureTest, TheFrameAndCaptionSurroundTheClientArea) {
  const std::vector<DrawnItem> items = painter::drawnItems(dialog);
  // Stops the test here if items are missing, since the lines below index the first three.
  ASSERT_GE(items.size(), 3u);
  RECT outer{};
  GetWindowRect(dialog, &outer);
  EXPECT_EQ(items[0].kind, ItemKind::frame);
  expectRect(rectOf(items[0]), RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top}, "frame");

  // A template's size is that of the client area; the frame and the caption are added around it.
  const RECT client = expected(dialog, RECT{0, 0, 220, 150});
  EXPECT_EQ(items[1].kind, ItemKind::caption);
  EXPECT_EQ(items[1].text, "Edit mapping");
  EXPECT_EQ(items[1].left, client.left);
  EXPECT_EQ(items[1].right, client.right);
  EXPECT_EQ(items[1].bottom, client.top);
  // Allows the caption to be one pixel lower than the system metric.
  EXPECT_GE(items[1].bottom - items[1].top, GetSystemMetrics(SM_CYCAPTION) - 1);

  EXPECT_EQ(items[2].kind, ItemKind::window);
  expectRect(rectOf(items[2]), client, "client area");
}

TEST_F(WindowPictureTest, ControlsShowTheirTextsAndStatesWhereTheTemplatePutsThem) {
  struct Case {
    ItemKind kind;
    const char* text;
    RECT units;
    bool checked;
    bool enabled;
  };
  // The units are x, y, width and height, although a RECT names the last two right and bottom;
  // expected() turns them into edges. For a push button, the checked flag tells that it is the
  // default one.
  const Case cases[] = {
      {ItemKind::groupBox, "Source", {4, 4, 200, 60}, false, true},
      {ItemKind::button, "Learn source", {10, 16, 60, 14}, false, true},
      {ItemKind::button, "OK", {76, 16, 50, 14}, true, true},  // the default push button
      {ItemKind::checkBox, "Let matched events through", {10, 34, 120, 10}, true, true},
      {ItemKind::checkBox, "Send feedback only if track armed", {10, 46, 150, 10}, false, false},
      {ItemKind::edit, "0.5", {120, 70, 40, 14}, false, true},
      {ItemKind::text, "CC 7\r\nChannel 1", {10, 90, 60, 20}, false, true},
  };
  std::vector<DrawnItem> controls;
  for (const DrawnItem& item : painter::drawnItems(dialog)) {
    // Leaves the main dialog's own controls: the pieces of the windows themselves, the scroll bar
    // and the child dialog's text are dropped.
    if (item.kind != ItemKind::frame && item.kind != ItemKind::caption && item.kind != ItemKind::window &&
        item.kind != ItemKind::scrollBar && item.text != "Row") {
      controls.push_back(item);
    }
  }
  // The hidden button is not drawn; the combo box and the track bar follow the edit and the text.
  ASSERT_EQ(controls.size(), std::size(cases) + 2);
  std::size_t next = 0;
  for (const Case& c : cases) {
    if (c.kind == ItemKind::edit) {
      // The first five cases use up indices 0 to 4. The combo box is at 5, so the edit is read
      // from 6 and the text from 7, which leaves 8 for the track bar.
      next += 1;  // the combo box, checked below
    }
    const DrawnItem& item = controls[next++];
    EXPECT_EQ(item.kind, c.kind) << c.text;
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.checked, c.checked) << c.text;
    EXPECT_EQ(item.enabled, c.enabled) << c.text;
    expectRect(rectOf(item), expected(dialog, c.units), c.text);
  }

  const DrawnItem& combo = controls[5];
  EXPECT_EQ(combo.kind, ItemKind::comboBox);
  EXPECT_EQ(combo.text, "Keyboard") << "the selected item";
  // For a drop-down combo box the template's height includes the opened list, so only the other
  // three edges can match exactly.
  const RECT comboUnits = expected(dialog, RECT{10, 70, 100, 60});
  EXPECT_EQ(combo.left, comboUnits.left);
  EXPECT_EQ(combo.top, comboUnits.top);
  EXPECT_EQ(combo.right, comboUnits.right);
  EXPECT_LT(combo.bottom, comboUnits.bottom) << "closed: without its drop-down list";

  const DrawnItem& trackBar = controls.back();
  EXPECT_EQ(trackBar.kind, ItemKind::trackBar);
  EXPECT_EQ(trackBar.position, 45);
  EXPECT_EQ(trackBar.minimum, 0);
  EXPECT_EQ(trackBar.maximum, 100);
  expectRect(rectOf(trackBar), expected(dialog, RECT{80, 90, 100, 15}), "track bar");
}

TEST_F(WindowPictureTest, AChildDialogComesWithItsScrollBarWhileItIsShown) {
  // Collects the items anew on each call, so the second call sees the changed scroll range.
  auto scrollBars = [&] {
    std::vector<DrawnItem> bars;
    for (const DrawnItem& item : painter::drawnItems(dialog)) {
      if (item.kind == ItemKind::scrollBar) {
        bars.push_back(item);
      }
    }
    return bars;
  };
  const std::vector<DrawnItem> bars = scrollBars();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].minimum, 0);
  EXPECT_EQ(bars[0].maximum, 7);
  EXPECT_EQ(bars[0].page, 5);
  EXPECT_EQ(bars[0].position, 3);
  RECT client{};
  GetClientRect(list, &client);
  // An empty rectangle maps to the origin of the list's client area within the picture.
  const RECT listArea = expected(list, RECT{0, 0, 0, 0});
  // A standard scroll bar lies outside the client area, which has already been narrowed for it, so
  // the bar begins where the client area ends.
  EXPECT_EQ(bars[0].left, listArea.left + client.right) << "right of the client area";
  EXPECT_EQ(bars[0].width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(bars[0].top, listArea.top);
  EXPECT_EQ(bars[0].height(), client.bottom);

  // The range 0..2 covers three positions and a page of 5 shows them all, whereas the earlier 0..7
  // has eight. With nothing left to scroll, Windows removes the bar.
  SCROLLINFO few{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 2, 5, 0, 0};
  SetScrollInfo(list, SB_VERT, &few, TRUE);
  EXPECT_TRUE(scrollBars().empty()) << "the range fits the page: the bar hides";
}

TEST_F(WindowPictureTest, HiddenWindowsAndTheirChildrenAreNotDrawn) {
  // The text in the list keeps its own visible style, so its absence shows that a hidden parent
  // takes its whole subtree along.
  ShowWindow(list, SW_HIDE);
  for (const DrawnItem& item : painter::drawnItems(dialog)) {
    EXPECT_NE(item.text, "Row");
    EXPECT_NE(item.kind, ItemKind::scrollBar);
  }
  ShowWindow(dialog, SW_HIDE);
  EXPECT_TRUE(painter::drawnItems(dialog).empty());
  // The folder was never created, so the write would fail too, but with a std::runtime_error.
  // Expecting std::invalid_argument shows that the hidden window itself is refused.
  EXPECT_THROW(painter::writeWindowPicture(dialog, (folder / "hidden.png").string()), std::invalid_argument);
}

TEST_F(WindowPictureTest, ThePictureIsAsLargeAsTheWindow) {
  // The picture writer fails when the folder is missing, so it has to be created first.
  boost::filesystem::create_directories(folder);
  const std::string path = (folder / "dialog.png").string();
  painter::writeWindowPicture(dialog, path);
  RECT outer{};
  GetWindowRect(dialog, &outer);
  // The differences are of type LONG; the casts give the pair the same type that pngSize()
  // returns.
  EXPECT_EQ(pngSize(path), std::make_pair(static_cast<int>(outer.right - outer.left),
                                          static_cast<int>(outer.bottom - outer.top)));
}

}  // namespace
