/*
 * Pins down how the simulated REAPER dispatches, names and lists actions. A command first passes
 * the registered command hooks, which can claim it; if none does, its own effect runs, and some
 * entry points then tell the post-command hooks. The fixture registers one hook of each kind, and
 * these write to or read from variables at namespace scope that the tests set and inspect. Further
 * tests cover modal actions, named command ids and the action list that accelerators add to.
 */
#include "tests/sim/RecordingSurface.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

namespace {
// The hooks are registered as plain function pointers and cannot capture a test's locals, so their
// records and answers live here. They outlast a single test, which is why SetUp resets them.
std::vector<std::pair<int, int>> commandsSeen;
std::vector<std::pair<int, int>> postCommandsSeen;
int handledCommand = 0;
int toggleAnswer = -1;

bool hookCommand(int command, int flag) {
  commandsSeen.emplace_back(command, flag);
  // Returning true claims the command. With handledCommand left at 0, command 6 is declined and
  // its mute effect runs.
  return command == handledCommand;
}
void hookPostCommand(int command, int flag) {
  postCommandsSeen.emplace_back(command, flag);
}
// An answer of -1 claims no state: command 6 then still reports its own 0 or 1, and 41075 reports
// -1.
int toggleAction(int) {
  return toggleAnswer;
}
}  // namespace

class ActionsTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    commandsSeen.clear();
    postCommandsSeen.clear();
    handledCommand = 0;
    toggleAnswer = -1;
    ASSERT_EQ(1, plugin_register("hookcommand", reinterpret_cast<void*>(&hookCommand)));
    ASSERT_EQ(1, plugin_register("hookpostcommand", reinterpret_cast<void*>(&hookPostCommand)));
    ASSERT_EQ(1, plugin_register("toggleaction", reinterpret_cast<void*>(&toggleAction)));
  }

  // Fetches the section anew on each call, because registering or removing an accelerator changes
  // the list. A command that is not listed gives -1.
  int indexInMainSection(int command) {
    KbdSectionInfo* section = SectionFromUniqueID(0);
    for (int i = 0; i < section->action_list_cnt; ++i) {
      if (static_cast<int>(section->action_list[i].cmd) == command) return i;
    }
    return -1;
  }
};

TEST_F(ActionsTest, onlyMainOnCommandAndUserActionsTellThePostCommandHooks) {
  // This entry point reaches the command hook, as commandsSeen shows below, but not the
  // post-command hook.
  KBD_OnMainActionEx(41075, 65, 0, 2, GetMainHwnd(), nullptr);
  EXPECT_TRUE(postCommandsSeen.empty());
  Main_OnCommandEx(1582, 0, nullptr);
  reaper.runAction(40605);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1582, 0}, {40605, 0}}), postCommandsSeen);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{41075, 0}, {1582, 0}, {40605, 0}}), commandsSeen);
  const auto invocations = reaper.actionInvocations();
  ASSERT_EQ(3u, invocations.size());
  // The value, its high part and the relative mode arrive as passed in, although the hooks see
  // only the command and a flag of 0.
  EXPECT_EQ(65, invocations[0].val);
  EXPECT_EQ(0, invocations[0].valhw);
  EXPECT_EQ(2, invocations[0].relmode);
}

TEST_F(ActionsTest, toggleMuteActionMutesTheSelectedTracksAndAnnouncesIt) {
  MediaTrack* t = reaper.addTrack("t");
  SetOnlyTrackSelected(t);
  RecordingSurface surface;
  plugin_register("csurf_inst", &surface);
  EXPECT_EQ(0, GetToggleCommandState2(SectionFromUniqueID(0), 6));
  KBD_OnMainActionEx(6, 127, -1, 0, GetMainHwnd(), nullptr);
  EXPECT_EQ(1, GetMediaTrackInfo_Value(t, "B_MUTE"));
  EXPECT_EQ(1, GetToggleCommandState2(SectionFromUniqueID(0), 6));
  EXPECT_THAT(surface.calls, ::testing::ElementsAre("mute 1"));
  EXPECT_EQ(-1, GetToggleCommandState2(SectionFromUniqueID(0), 41075));
  EXPECT_STREQ("Track: Toggle mute for selected tracks", kbd_getTextFromCmd(6, SectionFromUniqueID(0)));
  EXPECT_EQ(nullptr, ReverseNamedCommandLookup(6));
  // The surface is a local of this test, so it has to be unregistered before it goes out of scope,
  // or its address would stay registered.
  plugin_register("-csurf_inst", &surface);
}

TEST_F(ActionsTest, aHookThatHandlesTheCommandKeepsTheStockActionFromRunning) {
  MediaTrack* t = reaper.addTrack("t");
  SetOnlyTrackSelected(t);
  handledCommand = 6;
  // The call still returns 1 when a hook claims the command, so only the unchanged mute state
  // shows that the stock action was held back.
  EXPECT_EQ(1, KBD_OnMainActionEx(6, 127, -1, 0, nullptr, nullptr));
  EXPECT_EQ(0, GetMediaTrackInfo_Value(t, "B_MUTE"));
  toggleAnswer = 1;
  // The toggle hook now answers 1, and that answer is reported for a command without a stock
  // toggle state.
  EXPECT_EQ(1, GetToggleCommandState2(SectionFromUniqueID(0), 12345));
}

// A modal dialog's message loop keeps running REAPER's main loop inside the action's call, before its effect, on
// every run of a script or stock action made modal, until the test makes it plain again.
TEST_F(ActionsTest, aModalActionRunsMainLoopCyclesInsideItsCallBeforeItsEffect) {
  MediaTrack* t = reaper.addTrack("t");
  SetOnlyTrackSelected(t);
  RecordingSurface surface;
  plugin_register("csurf_inst", &surface);
  std::vector<std::string> seen;
  const int script = reaper.registerScriptAction("Ask", [&] { seen.push_back("script"); });
  const auto inCycle = [&](int cycle) { seen.push_back("cycle " + std::to_string(cycle)); };
  reaper.makeActionModal(script, 2, inCycle);
  reaper.makeActionModal(6, 1);

  Main_OnCommandEx(script, 0, nullptr);
  // Two dialog cycles have each run the surface once, so this logs "runs 2".
  seen.push_back("runs " + std::to_string(surface.count("run")));
  Main_OnCommandEx(6, 0, nullptr);
  // Action 6 adds its one dialog cycle to the script's two, which makes 3.
  EXPECT_EQ(surface.count("run"), 3);
  EXPECT_EQ(surface.calls.back(), "mute 1") << "the mute after the dialog's cycle";
  reaper.makeActionModal(script, 0);
  Main_OnCommandEx(script, 0, nullptr);

  EXPECT_THAT(seen, ::testing::ElementsAre("cycle 0", "cycle 1", "script", "runs 2", "script"));
  // The plain script run added no cycle, so the count stays at 3.
  EXPECT_EQ(surface.count("run"), 3);
  plugin_register("-csurf_inst", &surface);
}

TEST_F(ActionsTest, namedCommandsKeepTheirIdAndAreListedWhileTheirAcceleratorIsRegistered) {
  const int id = plugin_register("command_id", const_cast<char*>("kestrumTest"));
  ASSERT_GT(id, 0);
  // The id must fit in 16 bits, because the accelerator record below stores it as a WORD.
  ASSERT_LE(id, 0xFFFF);
  EXPECT_EQ(id, plugin_register("command_id", const_cast<char*>("kestrumTest")));
  EXPECT_NE(id, plugin_register("command_id", const_cast<char*>("kestrumTest2")));
  // Looking up a name needs a leading underscore, while the reverse lookup returns the name
  // without it. Digits are read as a command number, but only a known one is returned: "6" gives 6
  // and "99999" gives 0.
  EXPECT_EQ(id, NamedCommandLookup("_kestrumTest"));
  EXPECT_STREQ("kestrumTest", ReverseNamedCommandLookup(id));
  EXPECT_EQ(0, NamedCommandLookup("kestrumTest"));
  EXPECT_EQ(0, NamedCommandLookup(""));
  EXPECT_EQ(6, NamedCommandLookup("6"));
  EXPECT_EQ(0, NamedCommandLookup("99999"));
  EXPECT_EQ(-1, indexInMainSection(id));
  EXPECT_STREQ("", kbd_getTextFromCmd(id, nullptr));

  gaccel_register_t accelerator{{0, 0, static_cast<WORD>(id)}, "Kestrum test action"};
  ASSERT_EQ(1, plugin_register("gaccel", &accelerator));
  EXPECT_GE(indexInMainSection(id), 0);
  EXPECT_STREQ("Kestrum test action", kbd_getTextFromCmd(id, SectionFromUniqueID(0)));

  ASSERT_EQ(1, plugin_register("-gaccel", &accelerator));
  EXPECT_EQ(-1, indexInMainSection(id));
  EXPECT_STREQ("", kbd_getTextFromCmd(id, SectionFromUniqueID(0)));
  // Removing the accelerator takes away the list entry and its text, but the name stays bound to
  // its id.
  EXPECT_EQ(id, NamedCommandLookup("_kestrumTest"));
  EXPECT_EQ(0, plugin_register("-gaccel", &accelerator));
}

TEST_F(ActionsTest, aRecordRegisteredTwiceIsListedOnceAndCounted) {
  const int id = plugin_register("command_id", const_cast<char*>("twice"));
  gaccel_register_t accelerator{{0, 0, static_cast<WORD>(id)}, "Twice"};
  plugin_register("gaccel", &accelerator);
  plugin_register("gaccel", &accelerator);
  EXPECT_EQ(2, reaper.acceleratorRegistrations(id));
  const int count = SectionFromUniqueID(0)->action_list_cnt;
  plugin_register("-gaccel", &accelerator);
  // One of the two registrations is left, so the entry stays; the second removal below takes it
  // out and shortens the list by one.
  EXPECT_EQ(count, SectionFromUniqueID(0)->action_list_cnt);
  plugin_register("-gaccel", &accelerator);
  EXPECT_EQ(count - 1, SectionFromUniqueID(0)->action_list_cnt);
}

TEST_F(ActionsTest, unregisteredHooksAreNotCalledAndUnknownRegistrationsAreRefused) {
  plugin_register("-hookcommand", reinterpret_cast<void*>(&hookCommand));
  plugin_register("-hookpostcommand", reinterpret_cast<void*>(&hookPostCommand));
  plugin_register("-toggleaction", reinterpret_cast<void*>(&toggleAction));
  Main_OnCommandEx(1582, 0, nullptr);
  EXPECT_TRUE(commandsSeen.empty());
  EXPECT_TRUE(postCommandsSeen.empty());
  // All three hooks from SetUp are gone, so removing one again finds nothing and returns 0, as an
  // unknown registration name does.
  EXPECT_EQ(0, reaper.registeredHookCount());
  EXPECT_EQ(0, plugin_register("-hookcommand", reinterpret_cast<void*>(&hookCommand)));
  EXPECT_EQ(0, plugin_register("no_such_registration", nullptr));
}
