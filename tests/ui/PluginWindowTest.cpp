// The plug-in window: its size before and after the first opening, the two-step opening that fills the framework's
// window, what happens while the own track is not known yet, other hosts, and an instance destroyed with its editor
// open.
#include "tests/ui/EditorInReaper.h"

#include "platform/iplug/IGraphicsWin.h"
#include "tessaron/ui/Dialog.h"

namespace {

// The editor's size in pixels from the system's dialog base units at 96 DPI (the headless Win32's are 8 x 16: 898 x
// 646), as a host sees it before the first window measures the dialog font.
int systemUnitsToPixelsX(int units) { return MulDiv(units, LOWORD(GetDialogBaseUnits()), 4); }
int systemUnitsToPixelsY(int units) { return MulDiv(units, HIWORD(GetDialogBaseUnits()), 8); }

class PluginWindowTest : public EditorInReaper {
 protected:
  IGraphicsWin& graphics() { return *instance().getGraphics(); }

  // What a user can see of the plug-in window: whether it is there, and the dialogs in it.
  void expectFilled() {
    ASSERT_NE(pluginWindow(), nullptr);
    EXPECT_EQ(GetParent(pluginWindow()), instance().editorWindow());
    EXPECT_EQ(GetParent(header()), pluginWindow());
    EXPECT_EQ(GetParent(list()), pluginWindow());
    EXPECT_EQ(rows().size(), 5u);
  }
};

TEST_F(PluginWindowTest, BeforeItsFirstWindowTheEditorIsSizedFromTheSystemDialogUnits) {
  EXPECT_EQ(graphics().width(), systemUnitsToPixelsX(449));
  EXPECT_EQ(graphics().height(), systemUnitsToPixelsY(323));
  EXPECT_EQ(graphics().fps(), 50);
}

TEST_F(PluginWindowTest, OpeningMeasuresTheWindowThroughItsFontAndFillsTheResizedEditor) {
  openEditor();
  expectFilled();
  // Measured through the dialog font (6 x 13 base units at 96 DPI), not the system's base units.
  RECT units{0, 0, tessaron::TessaronUI::widthInDialogUnits, tessaron::TessaronUI::heightInDialogUnits};
  MapDialogRect(pluginWindow(), &units);
  EXPECT_EQ(graphics().width(), units.right);
  EXPECT_EQ(graphics().height(), units.bottom);
  EXPECT_NE(graphics().width(), systemUnitsToPixelsX(449));
  // The header sits at the top, the list 78 dialog units below it, the rows 48 units apart.
  RECT header78{0, 0, 0, 78};
  MapDialogRect(list(), &header78);
  const HeadlessWindow window = Headless_Describe(pluginWindow());
  EXPECT_EQ(Headless_Describe(header()).windowRect.top, window.windowRect.top);
  EXPECT_EQ(Headless_Describe(list()).windowRect.top - window.windowRect.top, header78.bottom);

  // A second opening finds the graphics window at the measured size already, and is filled all the same.
  closeEditor();
  EXPECT_EQ(pluginWindow(), nullptr);
  EXPECT_EQ(header(), nullptr);
  openEditor();
  expectFilled();
  EXPECT_EQ(Headless_Dialogs(IDD_PLUGIN_WINDOW).size(), 1u);
}

TEST_F(PluginWindowTest, AnEditorOpenedBeforeTheOwnTrackIsKnownIsFilledOnceWhenItIs) {
  MediaTrack* track = reaper.addTrack("second");
  AEffect* second = addInstance(track);  // no main-loop cycle yet: the track is not known
  openEditor(second);
  closeEditor(second);
  openEditor(second);
  EXPECT_TRUE(Headless_Dialogs(IDD_PLUGIN_WINDOW).empty()) << "empty until the track is known";
  tick();
  EXPECT_EQ(Headless_Dialogs(IDD_PLUGIN_WINDOW).size(), 1u);
  EXPECT_EQ(Headless_Dialogs(IDD_HEADER).size(), 1u);
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_ROW).size(), 5u);
  closeEditor(second);
}

TEST_F(PluginWindowTest, ClosingTheEditorBeforeTheTrackIsKnownEndsTheWaitingFillIn) {
  MediaTrack* track = reaper.addTrack("second");
  AEffect* second = addInstance(track);
  openEditor(second);
  closeEditor(second);
  tick();
  EXPECT_TRUE(Headless_Dialogs(IDD_PLUGIN_WINDOW).empty());
}

TEST_F(PluginWindowTest, AnEditorWhoseTrackIsNeverFoundIsFilledWhenTheLookupGivesUp) {
  AEffect* takeFx = host.addTakeInstance(reaper.addTrack("take"));
  openEditor(takeFx);
  EXPECT_TRUE(Headless_Dialogs(IDD_PLUGIN_WINDOW).empty());
  reaper.runMainLoopCycles(4);
  EXPECT_EQ(Headless_Dialogs(IDD_HEADER).size(), 1u);
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_LIST).size(), 1u);
  closeEditor(takeFx);
}

TEST_F(PluginWindowTest, DestroyingTheInstanceWithItsEditorOpenLeavesNoDialogBehind) {
  openEditor();
  instance().mappingList().addMapping();
  host.closeAll();
  effect = nullptr;
  EXPECT_TRUE(tessaron::Dialog::dialogsByWindow().empty());
  EXPECT_TRUE(Headless_Dialogs(IDD_PLUGIN_WINDOW).empty());
  EXPECT_TRUE(Headless_Dialogs(IDD_MAPPING_ROW).empty());
}

TEST_F(PluginWindowTest, TheWindowOpensWithTheFocusOnTheHeadersFirstControl) {
  // Rows with mappings: a row that took the focus when it was made would hold it on its "Up" button, which Space
  // or Enter would then press.
  addMappings(3);
  openEditor();
  ASSERT_EQ(shownMappingNames().size(), 3u);
  EXPECT_EQ(GetFocus(), control(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH));
  ASSERT_TRUE(Headless_PressKey(VK_TAB));
  EXPECT_EQ(GetFocus(), control(header(), IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH));
}

TEST_F(PluginWindowTest, TabWalksTheHeaderInTheOrderOfItsRows) {
  openEditor();
  ASSERT_TRUE(Headless_Focus(control(header(), IDC_HEADER_LET_MATCHED_EVENTS_THROUGH)));
  const std::vector<int> order = {
      IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH, IDC_HEADER_AUTO_DETECT, IDC_HEADER_CONTROL_INPUT,
      IDC_HEADER_SEND_FEEDBACK_NOW, IDC_HEADER_FEEDBACK_OUTPUT, IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED,
      IDC_HEADER_ADD_MAPPING, IDC_HEADER_LEARN_SOURCE_FILTER};
  for (int id : order) {
    ASSERT_TRUE(Headless_PressKey(VK_TAB));
    EXPECT_EQ(GetFocus(), control(header(), id)) << id;
  }
}

// Another host, or REAPER with functions missing: the editor shows why, in one line, and calls nothing of REAPER's.
struct UnsupportedHostCase {
  const char* name;
  bool notReaper;
  const char* notice;
};

class UnsupportedHostTest : public PluginInReaper, public ::testing::WithParamInterface<UnsupportedHostCase> {
 protected:
  void TearDown() override {
    host.closeAll();
    Headless_DestroyAllWindows();
    PluginInReaper::TearDown();
  }
};

TEST_P(UnsupportedHostTest, TheEditorShowsOneLineAndCallsNothing) {
#ifndef _WIN32
  Headless_ResetDisplay();
#endif
  if (GetParam().notReaper) {
    reaper.setHostProductString("another host");
  } else {
    reaper.withholdFunction("GetMainHwnd");
  }
  MediaTrack* track = reaper.addTrack("t");
  AEffect* effect = host.instanceAt(track, host.addInstance(track));
  ASSERT_NE(effect, nullptr);
  tessaron::Tessaron& instance = plugin(effect);
  // No reference window: 96 DPI with the system's base units.
  EXPECT_EQ(instance.getGraphics()->width(), systemUnitsToPixelsX(449));
  EXPECT_EQ(instance.getGraphics()->height(), systemUnitsToPixelsY(323));

  reaper.clearCallLog();
  const HWND parent =
      CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr, nullptr, nullptr);
  effect->dispatcher(effect, effEditOpen, 0, 0, parent, 0.0f);
  reaper.runMainLoopCycles(5);

  const std::vector<HWND> windows = Headless_Dialogs(IDD_PLUGIN_WINDOW);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(Headless_Dialogs(IDD_HEADER).empty());
  EXPECT_TRUE(Headless_Dialogs(IDD_MAPPING_LIST).empty());
  const std::vector<HeadlessWindow> inside = Headless_Walk(windows[0]);
  ASSERT_EQ(inside.size(), 2u);  // the plug-in window and its one text
  EXPECT_EQ(inside[1].text, GetParam().notice);
  EXPECT_TRUE(inside[1].visible);
  EXPECT_TRUE(reaper.calls().empty());

  effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
  EXPECT_TRUE(Headless_Dialogs(IDD_PLUGIN_WINDOW).empty());
  DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, UnsupportedHostTest,
    ::testing::Values(UnsupportedHostCase{"AnotherHost", true,
                                          "Tessaron is not supported in this host. It works in REAPER only."},
                      UnsupportedHostCase{"ReaperWithFunctionsMissing", false,
                                          "Please note the following requirements:"}),
    [](const ::testing::TestParamInfo<UnsupportedHostCase>& info) { return std::string(info.param.name); });

}  // namespace
