/*
 * Checks the life cycle of the Reaper singleton and the values it passes on from a simulated
 * REAPER. The life-cycle tests look at the simulator's call log and registration counts around
 * creating or destroying the singleton, so that hooks left behind or taken back twice become
 * visible. They start from the singleton the fixture has already set up, which is why one test
 * destroys it first to watch a creation. The remaining tests go through wrapper() and compare its
 * answers with the simulator's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class ReaperSingletonTest : public WrapperSingletons {
 protected:
  // The registration names of plugin_register calls, in call order.
  std::vector<std::string> registrations() {
    std::vector<std::string> names;
    for (const sim::ApiCall& call : reaper.calls("plugin_register")) {
      // Keeps the text up to the first comma, quotes included, which is why the expected names
      // carry escaped quotes.
      names.push_back(call.arguments.substr(0, call.arguments.find(',')));
    }
    return names;
  }

  static std::vector<Project> collect(const rx::Observable<Project>& projects) {
    std::vector<Project> result;
    projects.subscribe([&result](const Project& project) { result.push_back(project); });
    return result;
  }
};

TEST_F(ReaperSingletonTest, creationRegistersTheHooksInOrderAndNotTheSurface) {
  Reaper::destroyInstance();
  // Drops the calls made by the fixture and by the destruction above, leaving only those of the
  // creation.
  reaper.clearCallLog();

  Reaper::instance();

  EXPECT_EQ((std::vector<std::string>{"\"projectconfig\"", "\"hookcommand\"", "\"toggleaction\"",
                                      "\"hookpostcommand\""}),
            registrations());
  // The audio hook is not registered through plugin_register, so it is missing from the list and
  // counted here.
  EXPECT_EQ(1, reaper.callCount("Audio_RegHardwareHook"));
  // hookcommand, toggleaction and hookpostcommand make three; projectconfig is counted on its own.
  EXPECT_EQ(3, reaper.registeredHookCount());
  EXPECT_EQ(1, reaper.projectConfigCount());
  EXPECT_EQ(1, reaper.audioHookCount());
  EXPECT_EQ(0, reaper.surfaceCount());
}

TEST_F(ReaperSingletonTest, destructionTakesTheSurfaceAndEveryRegistrationBackOnce) {
  reaper.clearCallLog();

  Reaper::destroyInstance();
  // The second call finds no instance and must add nothing to the log.
  Reaper::destroyInstance();

  EXPECT_EQ((std::vector<std::string>{"\"-csurf_inst\"", "\"-hookpostcommand\"", "\"-toggleaction\"",
                                      "\"-hookcommand\"", "\"-projectconfig\""}),
            registrations());
  // The same function adds and removes the audio hook; a single call in the cleared log is the
  // removal.
  EXPECT_EQ(1, reaper.callCount("Audio_RegHardwareHook"));
  EXPECT_EQ(0, reaper.surfaceCount());
  EXPECT_EQ(0, reaper.registeredHookCount());
  EXPECT_EQ(0, reaper.projectConfigCount());
  EXPECT_EQ(0, reaper.audioHookCount());
  EXPECT_TRUE(reaper.misuses().empty());
}

// The plug-in takes its actions back before its last instance's close ends the singleton; when the module ends with an
// instance open nobody does, and REAPER would keep pointing into the freed commands.
TEST_F(ReaperSingletonTest, destructionTakesBackTheActionsStillRegistered) {
  const RegisteredAction once = wrapper().registerAction("kestrumOnce", "Registered once", [] {});
  // Both registrations under this name share one command index, which therefore counts two
  // accelerator registrations until the teardown.
  wrapper().registerAction("kestrumTwice", "Registered twice", [] {});
  const RegisteredAction twice = wrapper().registerAction("kestrumTwice", "Registered twice", [] {});
  const RegisteredAction unregistered = wrapper().registerAction("kestrumGone", "Unregistered", [] {});
  // Taken back before the teardown, which must then leave this one alone.
  unregistered.unregister();
  ASSERT_EQ(1, reaper.acceleratorRegistrations(once.commandIndex()));
  ASSERT_EQ(2, reaper.acceleratorRegistrations(twice.commandIndex()));

  Reaper::destroyInstance();

  EXPECT_EQ(0, reaper.acceleratorRegistrations(once.commandIndex()));
  EXPECT_EQ(0, reaper.acceleratorRegistrations(twice.commandIndex()));
  EXPECT_EQ(0, reaper.acceleratorRegistrations(unregistered.commandIndex()));
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(ReaperSingletonTest, aRecreatedSingletonStartsAfresh) {
  int runs = 0;
  const RegisteredAction action = wrapper().registerAction("kestrumTest", "Kestrum test action", [&runs] { ++runs; });
  wrapper().incomingMidiEvents().subscribe([](const IncomingMidiEvent&) {});
  // Moves the counter off zero, so the 0 expected after the recreation means something.
  reaper.runAudioBlock(512);
  ASSERT_EQ(512, wrapper().sampleCounter());

  createSingletons();

  EXPECT_EQ(0, wrapper().sampleCounter());
  EXPECT_EQ(3, reaper.registeredHookCount());
  EXPECT_EQ(1, reaper.audioHookCount());
  EXPECT_EQ(1, reaper.surfaceCount());
  // The command map is empty: REAPER's command hook no longer finds the old action.
  reaper.runAction(action.commandIndex());
  EXPECT_EQ(0, runs);
}

TEST_F(ReaperSingletonTest, projectsAreListedInTabOrderOrWithTheCurrentOneFirst) {
  ReaProject* first = reaper.currentProject();
  ReaProject* second = reaper.openProjectTab();
  ReaProject* third = reaper.openProjectTab();
  // Tab 1 is the second project: tab order ignores the switch, while the other listing moves that
  // project to the front.
  reaper.switchToProjectTab(1);

  EXPECT_EQ(3, wrapper().projectCount());
  EXPECT_EQ(Project(second), wrapper().currentProject());
  EXPECT_EQ((std::vector<Project>{Project(first), Project(second), Project(third)}), collect(wrapper().projects()));
  EXPECT_EQ((std::vector<Project>{Project(second), Project(first), Project(third)}),
            collect(wrapper().projectsWithCurrentOneFirst()));
  EXPECT_TRUE(wrapper().projectByIndex(2) == Project(third));
  EXPECT_FALSE(wrapper().projectByIndex(3));
}

TEST_F(ReaperSingletonTest, anEmptyProjectInANewTabBecomesTheCurrentProject) {
  const Project before = wrapper().currentProject();

  const Project created = wrapper().createEmptyProjectInNewTab();

  EXPECT_EQ(2, wrapper().projectCount());
  EXPECT_NE(before, created);
  EXPECT_EQ(created, wrapper().currentProject());
}

TEST_F(ReaperSingletonTest, executeWhenInMainThreadRunsAtOnceOnTheMainThread) {
  bool ran = false;
  const rx::Subscription subscription = wrapper().executeWhenInMainThread([&ran] { ran = true; });
  // No main loop cycle has run, so the operation must have been executed inside the call itself.
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetCurrentThreadId(), wrapper().mainThreadId());
}

TEST_F(ReaperSingletonTest, globalValuesComeFromReaper) {
  reaper.setVersion("5.965/x64");
  reaper.setGlobalAutomationOverride(3);
  reaper.queueMessageBoxAnswer(7);

  EXPECT_EQ("5.965/x64", wrapper().version());
  EXPECT_EQ(3, wrapper().globalAutomationOverride());
  EXPECT_EQ(7, wrapper().showMessageBox("Tests are finished", "Kestrum", 0));
  EXPECT_NE(nullptr, wrapper().mainWindow());
  EXPECT_EQ(wrapper().mainWindow(), wrapper().mainWindow());
  const std::string guid = wrapper().generateGuid().toString();
  // A GUID in text form has 32 hexadecimal digits and 4 hyphens; the braces would make it 38.
  EXPECT_EQ(36u, guid.size());
  EXPECT_EQ(std::string::npos, guid.find_first_of("{}"));
  EXPECT_NE(guid, wrapper().generateGuid().toString());
}

TEST_F(ReaperSingletonTest, theConsoleShowsTextsUnchanged) {
  wrapper().showConsoleMessage("first line\n");
  wrapper().showConsoleMessage("no line break");
  // No line break is added after a message: the second text stays unterminated.
  EXPECT_EQ("first line\nno line break", reaper.consoleText());

  wrapper().clearConsole();
  EXPECT_EQ("", reaper.consoleText());
}

}  // namespace
}  // namespace kestrum
