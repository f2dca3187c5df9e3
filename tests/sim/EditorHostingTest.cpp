// Plug-in editors in the simulated REAPER: TrackFX_Show(…, 3) and the driver's gesture open an instance's editor at
// once in the FX's floating window, which becomes active; closing the window, removing the FX or closing the
// instance closes the editor first. REAPER's message loop passes keys through the dialogs' keyboard handling.
#include "tests/support/reaper/SimulatedReaper.h"

#include "platform/win32/headless.h"
#include "platform/win32/resources.h"
#include "sim/Host.h"
#include "sim/VstHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A plug-in written against the VST interface alone: its editor is one child window, it asks the host for another
// size while the editor opens, and it writes down its calls with what it saw then (in one log for all instances, which
// outlives them).
struct EditorPlug {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  ERect rect{0, 0, 200, 300};
  int widthAtOpen = 0;  // 0: asks for no other size
  int heightAtOpen = 0;
  HWND editor = nullptr;

  static inline std::vector<std::string> calls;
  static inline std::vector<EditorPlug*> made;
  static inline bool hasEditor = true;

  static AEffect* create(audioMasterCallback callback) {
    auto* plug = new EditorPlug;
    plug->host = callback;
    plug->effect.magic = kEffectMagic;
    plug->effect.dispatcher = &EditorPlug::dispatcher;
    plug->effect.flags = hasEditor ? effFlagsHasEditor : 0;
    plug->effect.object = plug;
    plug->effect.uniqueID = charCodeOf("edit");
    made.push_back(plug);
    return &plug->effect;
  }

  static std::int32_t charCodeOf(const char* code) {
    return static_cast<std::int32_t>((code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3]);
  }

  static std::intptr_t dispatcher(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t, void* ptr,
                                  float) {
    auto* plug = static_cast<EditorPlug*>(effect->object);
    switch (opcode) {
      case effClose:
        calls.push_back("close");
        made.erase(std::find(made.begin(), made.end(), plug));
        delete plug;
        return 1;
      case effEditGetRect:
        calls.push_back("get rect");
        *static_cast<ERect**>(ptr) = &plug->rect;
        return 1;
      case effEditOpen:
        calls.push_back("open");
        plug->editor = CreateWindowExA(0, "Static", "editor", WS_CHILD | WS_VISIBLE, 0, 0, plug->rect.right,
                                       plug->rect.bottom, static_cast<HWND>(ptr), nullptr, nullptr, nullptr);
        if (plug->widthAtOpen > 0) plug->host(effect, audioMasterSizeWindow, plug->widthAtOpen, plug->heightAtOpen,
                                              nullptr, 0.0f);
        return 1;
      case effEditClose:
        // The window it was shown in still exists.
        calls.push_back(std::string("edit close") + (IsWindow(plug->editor) ? " (window there)" : ""));
        DestroyWindow(plug->editor);
        return 1;
      default:
        return 0;
    }
  }
};

std::pair<int, int> clientSize(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class EditorHostingTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    EditorPlug::hasEditor = true;
    EditorPlug::calls.clear();
    track = reaper.addTrack("Keys");
    fx = host.addInstance(track);
    plug = EditorPlug::made.back();
  }
  void TearDown() override {
    host.closeAll();
    SimulatedReaper::TearDown();
  }

  sim::VstHost host{&EditorPlug::create, "editor.dll"};
  MediaTrack* track = nullptr;
  int fx = -1;
  EditorPlug* plug = nullptr;
};

// The API call and the user's gesture open the window the same way.
TEST_F(EditorHostingTest, ShowingTheFloatingWindowOpensTheEditorInItAtOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> openers = {
      {"TrackFX_Show", [&] { TrackFX_Show(track, fx, 3); }},
      {"showFxWindow", [&] { reaper.showFxWindow(track, fx); }},
  };
  for (const auto& opener : openers) {
    EditorPlug::calls.clear();
    opener.second();
    const HWND window = TrackFX_GetFloatingWindow(track, fx);
    ASSERT_NE(window, nullptr) << opener.first;
    EXPECT_EQ(EditorPlug::calls, (std::vector<std::string>{"get rect", "open"})) << opener.first;
    EXPECT_EQ(GetParent(plug->editor), window);
    EXPECT_EQ(GetWindow(window, GW_OWNER), GetMainHwnd());
    EXPECT_EQ(clientSize(window), std::make_pair(300, 200)) << "the window fits the editor";
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(host.editorWindow(host.instanceAt(track, fx)), window);

    TrackFX_Show(track, fx, 3);
    EXPECT_EQ(EditorPlug::calls.size(), 2u) << "shown again: no second editor";
    TrackFX_Show(track, fx, 2);
    EXPECT_EQ(EditorPlug::calls.back(), "edit close (window there)") << opener.first;
    EXPECT_EQ(TrackFX_GetFloatingWindow(track, fx), nullptr);
    EXPECT_EQ(host.editorWindow(host.instanceAt(track, fx)), nullptr);
  }
}

TEST_F(EditorHostingTest, ThePlugInResizesItsEditorWhileItOpens) {
  plug->widthAtOpen = 674;
  plug->heightAtOpen = 525;
  const HWND window = reaper.showFxWindow(track, fx);
  EXPECT_EQ(clientSize(window), std::make_pair(674, 525));
}

TEST_F(EditorHostingTest, TheEditorClosesBeforeItsWindowGoes) {
  struct Case {
    const char* what;
    std::function<void()> close;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> editorOnly{"edit close (window there)"};
  const std::vector<std::string> editorThenInstance{"edit close (window there)", "close"};
  const Case cases[] = {
      {"close the window", [&] { reaper.closeFxWindow(track, fx); }, editorOnly},
      {"remove the FX", [&] { reaper.removeFx(track, fx); }, editorOnly},
      {"remove the instance", [&] { host.removeInstance(track, fx); }, editorThenInstance},
      {"close the instance", [&] { host.closeInstance(host.instanceAt(track, fx)); }, editorThenInstance},
  };
  for (const Case& c : cases) {
    fx = host.addInstance(track);
    const HWND window = reaper.showFxWindow(track, fx);
    EditorPlug::calls.clear();
    c.close();
    EXPECT_EQ(EditorPlug::calls, c.calls) << c.what;
    EXPECT_FALSE(IsWindow(window)) << c.what;
  }
}

TEST_F(EditorHostingTest, AnFxWithoutEditorGetsAnEmptyWindow) {
  EditorPlug::hasEditor = false;
  const int plain = host.addInstance(track);
  EditorPlug::calls.clear();
  const HWND window = reaper.showFxWindow(track, plain);
  EXPECT_NE(window, nullptr);
  EXPECT_TRUE(EditorPlug::calls.empty());
  EXPECT_EQ(host.editorWindow(host.instanceAt(track, plain)), nullptr);
}

// Two tab stops in a dialog owned by REAPER's main window: a Tab posted to the first reaches the dialog manager in
// the next main-loop cycle, which moves the focus on.
TEST(MainLoopKeysTest, KeysPassThroughTheDialogsKeyboardHandling) {
  sim::Driver reaper;
  reaper.reset();
  static const HeadlessDialogControl controls[] = {
      {"Button", "One", 1001, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 50, 14},
      {"Button", "Two", 1002, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 60, 4, 50, 14},
  };
  static const HeadlessDialogTemplate dialogs[] = {
      {900, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 0, 0, 0, 120, 30, "Keys", 8, "MS Shell Dlg", controls, 2},
  };
  const HeadlessDialogResources resources(dialogs, 1);
  const HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(900), sim::Host::instance().mainWindow(),
                                         [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dialog, nullptr);
  SetFocus(GetDlgItem(dialog, 1001));
  PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1001)) << "nothing happens before the loop runs";
  reaper.runMainLoopCycle();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1002));
  DestroyWindow(dialog);
  reaper.reset();
}

}  // namespace
