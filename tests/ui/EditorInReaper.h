#pragma once
// Test fixture: one plug-in instance on a track of the simulated REAPER, whose editor a test opens as REAPER does
// (a parent window, then the VST editor calls) and drives as a user would through the headless Win32's driver. The
// main-thread clock stands still unless the test advances it. Every test ends by checking that no window was touched
// from a thread other than its creator's (where the headless Win32 can tell).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "tessaron/ui/Resources.h"
#include "tests/plugin/PluginInReaper.h"

class EditorInReaper : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
#ifndef _WIN32
    Headless_ResetDisplay();
    Headless_ClearCrossThreadCalls();
#endif
    kestrum::HelperControlSurface::useClockForNewInstances([this] { return now; });
    ownTrack = reaper.addTrack("own");
    effect = addInstance(ownTrack);
    reaper.runMainLoopCycle();  // the instance finds its track
  }

  void TearDown() override {
    host.closeAll();
    kestrum::HelperControlSurface::useClockForNewInstances({});
    if (hostWindow != nullptr) {
      DestroyWindow(hostWindow);
    }
#ifndef _WIN32
    EXPECT_TRUE(Headless_CrossThreadCalls().empty()) << "a window was touched from another thread";
#endif
    Headless_DestroyAllWindows();
    PluginInReaper::TearDown();
  }

  tessaron::Tessaron& instance() { return plugin(effect); }

  // The user opens (closes) the FX's floating window, which shows the plug-in's editor.
  void openEditor() { reaper.showFxWindow(ownTrack, 0); }
  void closeEditor() { reaper.closeFxWindow(ownTrack, 0); }
  // The same for another instance, in a window of its own as the host shows it.
  void openEditor(AEffect* which) {
    if (hostWindow == nullptr) {
      hostWindow = CreateWindowExA(0, "Static", "FX: Tessaron", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    ASSERT_TRUE(host.openEditor(which, hostWindow));
  }
  void closeEditor(AEffect*) { host.closeEditorIn(hostWindow); }

  void tick() { reaper.runMainLoopCycle(); }
  void advance(std::chrono::milliseconds time) { now += time; }

  // Windows of the open editor (null when there is none).
  static HWND only(const std::vector<HWND>& windows) { return windows.size() == 1 ? windows[0] : nullptr; }
  HWND pluginWindow() { return only(Headless_Dialogs(IDD_PLUGIN_WINDOW)); }
  HWND header() { return only(Headless_Dialogs(IDD_HEADER)); }
  HWND list() { return only(Headless_Dialogs(IDD_MAPPING_LIST)); }
  std::vector<HWND> rows() { return Headless_Dialogs(IDD_MAPPING_ROW, list()); }
  HWND row(int index) { return rows().at(static_cast<std::size_t>(index)); }
  static HWND control(HWND dialog, int id) { return GetDlgItem(dialog, id); }
  static std::string text(HWND dialog, int id) { return Headless_Text(GetDlgItem(dialog, id)); }
  static bool visible(HWND window) { return Headless_Describe(window).visible; }
  static bool enabled(HWND window) { return Headless_Describe(window).enabled; }
  static bool checked(HWND dialog, int id) { return Headless_CheckState(GetDlgItem(dialog, id)) == BST_CHECKED; }
  static int selection(HWND dialog, int id) { return Headless_ComboBox(GetDlgItem(dialog, id)).selection; }
  static std::vector<std::string> items(HWND dialog, int id) {
    std::vector<std::string> texts;
    for (const HeadlessComboItem& item : Headless_ComboBox(GetDlgItem(dialog, id)).items) {
      texts.push_back(item.text);
    }
    return texts;
  }
  // The names of the rows a user sees, top to bottom.
  std::vector<std::string> shownMappingNames() {
    std::vector<std::string> names;
    for (HWND each : rows()) {
      if (visible(each)) {
        names.push_back(text(each, IDC_ROW_NAME));
      }
    }
    return names;
  }
  void addMappings(int count) {
    for (int i = 0; i < count; ++i) {
      instance().mappingList().addMapping();
    }
  }

  rx::TimePoint now = rx::Clock::now();
  MediaTrack* ownTrack = nullptr;
  AEffect* effect = nullptr;
  HWND hostWindow = nullptr;
};
