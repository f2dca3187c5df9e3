/*
 * Registers actions through the wrapper and checks them from REAPER's side: lookup by name,
 * description, toggle state, accelerator registrations and whether a command hook took the run.
 * Every test works on the handle that registerAction() returns. Its command index ties the
 * wrapper's command to what the simulated REAPER holds, and it can still be used for queries after
 * unregister().
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class CommandRegistrationTest : public WrapperSingletons {
 protected:
  // Asks through REAPER's own function for the main section, so the answer passes through the
  // wrapper's toggle hook. 1 is on, 0 is off and -1 means that no toggle state is known.
  int toggleStateInReaper(const RegisteredAction& action) {
    return GetToggleCommandState2(SectionFromUniqueID(0), action.commandIndex());
  }

  std::string descriptionInReaper(const RegisteredAction& action) {
    return kbd_getTextFromCmd(action.commandIndex(), SectionFromUniqueID(0));
  }

  // Whether REAPER's command hooks took the last action run.
  bool lastRunWasHandledByAHook() { return reaper.actionInvocations().back().handledByHook; }
};

TEST_F(CommandRegistrationTest, aRegisteredActionRunsAndIsListedUnderItsDescription) {
  int runs = 0;
  const RegisteredAction action = wrapper().registerAction("kestrumTest", "Kestrum test action", [&runs] { ++runs; });

  EXPECT_NE(0, action.commandIndex());
  // REAPER's lookup wants a leading underscore, which the name given at registration does not
  // have.
  EXPECT_EQ(action.commandIndex(), NamedCommandLookup("_kestrumTest"));
  EXPECT_EQ("Kestrum test action", descriptionInReaper(action));
  EXPECT_EQ(1, reaper.acceleratorRegistrations(action.commandIndex()));
  reaper.runAction(action.commandIndex());
  EXPECT_EQ(1, runs);
  EXPECT_TRUE(lastRunWasHandledByAHook());
}

TEST_F(CommandRegistrationTest, theToggleQueryAnswersPerToggleState) {
  bool on = true;
  const RegisteredAction toggle =
      wrapper().registerAction("kestrumToggle", "Kestrum test toggle action", [] {}, [&on] { return on; });
  const RegisteredAction plain = wrapper().registerAction("kestrumPlain", "Kestrum test action", [] {});

  EXPECT_EQ(1, toggleStateInReaper(toggle));
  // The state is asked for anew at each query, so changing the captured variable is enough and
  // nothing has to be registered again.
  on = false;
  EXPECT_EQ(0, toggleStateInReaper(toggle));
  EXPECT_EQ(-1, toggleStateInReaper(plain));
  EXPECT_EQ(-1, toggleStateInReaper(RegisteredAction(NamedCommandLookup("_neverRegisteredHere"))));
  EXPECT_EQ(-1, GetToggleCommandState2(SectionFromUniqueID(0), 41075));
}

TEST_F(CommandRegistrationTest, anUnregisteredActionIsGoneAndASecondUnregisterDoesNothing) {
  int runs = 0;
  const RegisteredAction action =
      wrapper().registerAction("kestrumTest", "Kestrum test action", [&runs] { ++runs; }, [] { return true; });

  action.unregister();
  // Clearing the log here limits the count below to the second unregister().
  reaper.clearCallLog();
  action.unregister();

  EXPECT_EQ(0, reaper.callCount("plugin_register"));
  reaper.runAction(action.commandIndex());
  EXPECT_FALSE(lastRunWasHandledByAHook());
  EXPECT_EQ(0, runs);
  EXPECT_EQ(-1, toggleStateInReaper(action));
  EXPECT_EQ("", descriptionInReaper(action));
  EXPECT_EQ(0, reaper.acceleratorRegistrations(action.commandIndex()));
}

TEST_F(CommandRegistrationTest, aNameRegisteredTwiceKeepsTheFirstActionAndIsTakenBackCompletely) {
  std::vector<std::string> ran;
  const RegisteredAction first =
      wrapper().registerAction("kestrumTest", "First description", [&ran] { ran.push_back("first"); });
  const RegisteredAction second =
      wrapper().registerAction("kestrumTest", "Second description", [&ran] { ran.push_back("second"); });

  // Both handles share one command index. The second registration adds an accelerator entry, but
  // its description and its function are not used. Since the index is all that tells them apart,
  // unregistering through the second handle also removes the first action.
  EXPECT_EQ(first.commandIndex(), second.commandIndex());
  EXPECT_EQ(2, reaper.acceleratorRegistrations(first.commandIndex()));
  EXPECT_EQ("First description", descriptionInReaper(first));
  reaper.runAction(first.commandIndex());
  EXPECT_EQ(std::vector<std::string>{"first"}, ran);

  // REAPER must keep no registration whose description points into the forgotten command.
  second.unregister();
  EXPECT_EQ(0, reaper.acceleratorRegistrations(first.commandIndex()));
  EXPECT_EQ("", descriptionInReaper(first));
}

TEST_F(CommandRegistrationTest, aNameReaperRefusesRegistersNothingAndSaysSo) {
  reaper.clearCallLog();
  const RegisteredAction refused = wrapper().registerAction("", "Nameless", [] {});

  // Index 0 marks a refused registration. The only call made is the one asking for a command id,
  // so no accelerator is left behind, and unregistering such a handle must not make REAPER see a
  // misuse.
  EXPECT_EQ(0, refused.commandIndex());
  ASSERT_EQ(1, reaper.callCount("plugin_register"));
  EXPECT_EQ("\"command_id\"", reaper.calls("plugin_register")[0].arguments.substr(0, 12));
  EXPECT_NE(std::string::npos, reaper.consoleText().find("Could not register the action \"\""));
  refused.unregister();
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(CommandRegistrationTest, aFailingActionIsReportedOnTheConsoleInsteadOfReachingReaper) {
  // Both functions throw. The exceptions must end in the wrapper, which writes their messages to
  // the console: the run still counts as handled, and the failed toggle query answers -1 as if
  // there were no state.
  const RegisteredAction action = wrapper().registerAction(
      "kestrumFailing", "Kestrum failing action", [] { throw std::runtime_error("Track not available"); },
      []() -> bool { throw std::runtime_error("no state"); });

  reaper.runAction(action.commandIndex());
  EXPECT_EQ(-1, toggleStateInReaper(action));

  EXPECT_TRUE(lastRunWasHandledByAHook());
  EXPECT_NE(std::string::npos, reaper.consoleText().find("Kestrum failing action\": Track not available\n"));
  EXPECT_NE(std::string::npos, reaper.consoleText().find("no state\n"));
}

TEST_F(CommandRegistrationTest, everyMainSectionActionReaperReportsIsEmittedOnce) {
  std::vector<Action> invoked;
  wrapper().actionInvoked().subscribe([&invoked](const Action& action) { invoked.push_back(action); });
  const RegisteredAction registered = wrapper().registerAction("kestrumTest", "Kestrum test action", [] {});

  // Two ways of running are covered, an action the wrapper never registered and a registered one
  // started through Main_OnCommandEx. Each must give exactly one event, in the order run.
  reaper.runAction(1582);
  Main_OnCommandEx(registered.commandIndex(), 0, nullptr);

  ASSERT_EQ(2u, invoked.size());
  EXPECT_EQ(wrapper().mainSection(), invoked[0].section());
  EXPECT_EQ(1582, invoked[0].commandId());
  EXPECT_EQ(registered.commandIndex(), invoked[1].commandId());
  // The command name is reported without the underscore that the lookup needs.
  EXPECT_EQ("kestrumTest", invoked[1].commandName());
}

}  // namespace
}  // namespace kestrum
