// Operations that belong to REAPER's main thread end a Debug build at once when another thread calls them, naming
// the operation, so a contract break shows in the suites instead of as a rare race in the field.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "kestrum/Reaper.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Tessaron;

class MainThreadCheckTest : public PluginInReaper {
 protected:
  void SetUp() override {
    // The check ends the process from a thread of the test: the child of a death test must run only this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PluginInReaper::SetUp();
    track = reaper.addTrack("Keys");
    effect = addInstance(track);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  }

  static void onOtherThread(const std::function<void()>& call) { std::thread(call).join(); }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

// The check is part of Debug and test builds only.
#ifndef NDEBUG
struct WrongThreadCase {
  const char* operation;
  std::function<void(Tessaron&)> call;
};

TEST_F(MainThreadCheckTest, AMainThreadOperationFromAnotherThreadEndsTheProcessNamingIt) {
  const WrongThreadCase cases[] = {
      {"Tessaron::sendAllFeedback", [](Tessaron& plugin) { plugin.sendAllFeedback(); }},
      {"Tessaron::exportToClipboard", [](Tessaron& plugin) { plugin.exportToClipboard(); }},
      {"Learning::toggleLearnSource", [](Tessaron& plugin) { plugin.toggleLearnSource(plugin.mappings().at(0)); }},
      {"Reaper::showConsoleMessage", [](Tessaron&) { kestrum::Reaper::instance().showConsoleMessage("late\n"); }},
      // Even right after a state call on that thread: the cached own-FX location is the main thread's alone.
      {"ReaperVstPlug::getFxLocation",
       [this](Tessaron& plugin) {
         host.saveState(effect);
         plugin.getFxLocation();
       }},
      {"StateStore::load", [](Tessaron& plugin) { plugin.loadState(tessaron::parseStateText("{}")); }},
  };
  plugin(effect).mappingList().addMapping();
  for (const WrongThreadCase& c : cases) {
    Tessaron& instance = plugin(effect);
    EXPECT_DEATH(onOtherThread([&] { c.call(instance); }),
                 std::string(c.operation) + " called on thread [0-9]+, but it belongs to the main thread")
        << c.operation;
  }
}

#endif

}  // namespace
