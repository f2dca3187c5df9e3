/*
 * Tests the Action wrapper against a simulated REAPER, reading the simulator's call log and
 * recorded invocations to see what was really sent. An Action is made either from a command name,
 * which is resolved to a command only when it is needed, or from a section and a command number.
 * Much of the behaviour depends on which of the two it is and on whether the name has been
 * resolved yet: availability, equality, and whether asking for its name throws.
 */
#include "kestrum/Action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

class ActionTest : public WrapperSingletons {
 protected:
  // Returns the arguments as the call log writes them, quotation marks included, which is why the
  // expected name is quoted in the comparison. "(none)" tells a missing lookup from a lookup of an
  // empty name, logged as a pair of quotes.
  std::string lastLookedUpName() {
    const std::vector<sim::ApiCall> lookups = reaper.calls("NamedCommandLookup");
    return lookups.empty() ? "(none)" : lookups.back().arguments;
  }

  Action mainAction(int command) { return wrapper().mainSection().actionByCommandId(command); }

  // Returns the message of a std::logic_error or a type derived from it. Any other exception
  // passes through and fails the test.
  static std::string failureOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "no failure";
  }
};

TEST_F(ActionTest, namesAreLookedUpAsReaperKnowsThem) {
  // Short all-digit names are command numbers and stay as they are, but 32 digits are treated as a
  // custom name and get the underscore. A name that already starts with one keeps it, and the
  // empty name is left alone.
  const std::string digits32(32, '7');
  struct Case {
    std::string name;
    std::string lookedUp;
  };
  const Case cases[] = {
      {"_x", "_x"}, {"abc", "_abc"}, {"40001", "40001"}, {digits32, "_" + digits32}, {"", ""}, {"4a", "_4a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing, a case that made no lookup would be judged by the one before it.
    reaper.clearCallLog();
    Action(c.name).isAvailable();
    EXPECT_EQ("\"" + c.lookedUp + "\"", lastLookedUpName());
  }
}

TEST_F(ActionTest, anUnknownNameIsUnavailableUntilItIsRegistered) {
  // The same object is used before and after the registration, so this also shows that a failed
  // lookup is not remembered: the next question looks the name up again.
  const Action action("kestrumTest");

  EXPECT_FALSE(action.isAvailable());
  EXPECT_EQ("kestrumTest", action.commandName());
  EXPECT_EQ("Action not loadable", failureOf([&] { action.name(); }));
  EXPECT_EQ("Action not loadable", failureOf([&] { action.invoke(boost::none); }));

  const RegisteredAction registered = wrapper().registerAction("kestrumTest", "Kestrum test action", [] {});

  EXPECT_TRUE(action.isAvailable());
  EXPECT_EQ("Kestrum test action", action.name());
  EXPECT_EQ(registered.commandIndex(), action.commandId());
  EXPECT_EQ(wrapper().mainSection(), action.section());
  EXPECT_EQ("kestrumTest", action.commandName());
  EXPECT_EQ(ActionCharacter::Trigger, action.character());
}

TEST_F(ActionTest, aBuiltInActionHasItsNumberAsNameAndReapersDescription) {
  const Action mute = mainAction(6);

  EXPECT_EQ("6", mute.commandName());
  EXPECT_EQ("Track: Toggle mute for selected tracks", mute.name());
  EXPECT_TRUE(mute.isAvailable());
  EXPECT_EQ(ActionCharacter::Toggle, mute.character());
  EXPECT_FALSE(mute.isOn());
  EXPECT_EQ(ActionCharacter::Trigger, mainAction(41075).character());
  EXPECT_FALSE(mainAction(99999).isAvailable());
}

TEST_F(ActionTest, actionsAreEqualByCommandOnceResolvedElseByName) {
  EXPECT_EQ(Action("abc"), Action("abc"));
  EXPECT_NE(Action("abc"), Action("_abc"));
  // The extra argument, 5, has no part in equality; section and command decide.
  EXPECT_EQ(Action(wrapper().mainSection(), 40001), Action(wrapper().mainSection(), 40001, 5));
  EXPECT_NE(mainAction(40001), mainAction(40002));
  EXPECT_NE(Action("abc"), mainAction(40001));

  // The returned handle is dropped, yet the action stays registered; both names below resolve to
  // it.
  wrapper().registerAction("abc", "Kestrum test action", [] {});
  const Action plain("abc");
  const Action underscored("_abc");
  // Called only for its effect: it resolves the name. "abc" is looked up as "_abc", so afterwards
  // both objects have the same command and compare equal, although they differed by name above.
  plain.commandId();
  underscored.commandId();
  EXPECT_EQ(plain, underscored);
}

TEST_F(ActionTest, anActionIsAParameterOfItsOwnKind) {
  const Action action = mainAction(6);
  const std::unique_ptr<Parameter> clone = action.clone();

  EXPECT_EQ(ParameterType::Action, action.parameterType());
  EXPECT_FALSE(action.isTrackParameter());
  EXPECT_TRUE(*clone == action);
  EXPECT_FALSE(*clone == mainAction(1582));
}

TEST_F(ActionTest, invokeSendsReaperTheValueOfItsMode) {
  struct Case {
    double value;
    bool isRelative;
    int val;
    int valhw;
    int relmode;
  };
  const double huge = 1e300;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A relative value is cut to a whole number and added to 64, then kept within 0 to 127: 1.9
  // gives 65, -1.9 gives 63, and 70 would give 134 but ends at 127. NaN counts as no step. An
  // absolute value is scaled by 127 and rounded, so 0.5 gives 63.5 and then 64. The remaining two
  // numbers tell REAPER which mode is meant: 0 and 2 for relative, -1 and 0 for absolute.
  const Case cases[] = {
      {1.9, true, 65, 0, 2},    {-1.9, true, 63, 0, 2},  {70, true, 127, 0, 2}, {-70, true, 0, 0, 2},
      {huge, true, 127, 0, 2},  {-huge, true, 0, 0, 2},  {nan, true, 64, 0, 2},  // limited before conversion
      {0.5, false, 64, -1, 0},  {1.0, false, 127, -1, 0}, {0.0, false, 0, -1, 0},
  };
  const Project project = wrapper().currentProject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    mainAction(1582).invoke(c.value, c.isRelative, project);
    const sim::ActionInvocation sent = reaper.actionInvocations().back();
    EXPECT_EQ("KBD_OnMainActionEx", sent.via);
    EXPECT_EQ(1582, sent.command);
    EXPECT_EQ(c.val, sent.val);
    EXPECT_EQ(c.valhw, sent.valhw);
    EXPECT_EQ(c.relmode, sent.relmode);
    EXPECT_EQ(project.reaProject(), sent.project);
    EXPECT_EQ(wrapper().mainWindow(), sent.hwnd);
  }
}

TEST_F(ActionTest, theTriggerFormSendsTheFullValueWithoutAProject) {
  // Passing no value sends the same numbers as an absolute 1.0, but with a null project.
  mainAction(1582).invoke(boost::none);

  const sim::ActionInvocation sent = reaper.actionInvocations().back();
  EXPECT_EQ(127, sent.val);
  EXPECT_EQ(-1, sent.valhw);
  EXPECT_EQ(0, sent.relmode);
  EXPECT_EQ(nullptr, sent.project);
}

TEST_F(ActionTest, invokingAToggleActionChangesItsState) {
  MediaTrack* track = reaper.addTrack("t1");
  // The action mutes selected tracks, so without a selected track there would be nothing to switch
  // on.
  reaper.selectTrack(track, true);
  const Action mute = mainAction(6);

  mute.invoke(boost::none);

  EXPECT_TRUE(mute.isOn());
}

TEST_F(ActionTest, aSectionListsItsActionsWithTheirIndexes) {
  const Section section = wrapper().mainSection();
  std::vector<Action> listed;
  // The actions arrive during the subscribe call itself, so the list is complete on the next line.
  section.actions().subscribe([&listed](const Action& action) { listed.push_back(action); });

  // Has to stop the test on a mismatch, because the loop uses the section's count to index the
  // list.
  ASSERT_EQ(static_cast<std::size_t>(section.actionCount()), listed.size());
  for (int i = 0; i < section.actionCount(); ++i) {
    EXPECT_EQ(i, listed[i].index());
    EXPECT_EQ(listed[i], section.actionByIndex(i));
  }
  const Action nudge = mainAction(41075);
  ASSERT_GE(nudge.index(), 0);
  EXPECT_EQ(nudge, section.actionByIndex(nudge.index()));
  EXPECT_EQ(-1, mainAction(99999).index());
  // The count is one past the last valid index; with -1 below, both ends are covered. Looking up
  // an unknown command's index gives -1 instead of throwing.
  EXPECT_EQ("No such action index in section", failureOf([&] { section.actionByIndex(section.actionCount()); }));
  EXPECT_EQ("No such action index in section", failureOf([&] { section.actionByIndex(-1); }));
}

TEST_F(ActionTest, aRegisteredActionIsListedInTheMainSectionUntilUnregistered) {
  const RegisteredAction registered = wrapper().registerAction("kestrumTest", "Kestrum test action", [] {});
  const Action action = wrapper().actionByCommandName("kestrumTest");

  EXPECT_GE(action.index(), 0);
  EXPECT_TRUE(action.isAvailable());

  registered.unregister();
  EXPECT_FALSE(action.isAvailable());
  // This action had been resolved before it was unregistered, so it gives an empty name, where a
  // name that never resolved throws.
  EXPECT_EQ("", action.name());
}

}  // namespace
}  // namespace kestrum
