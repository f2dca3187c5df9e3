/*
 * Drives an ActionTarget against a simulated REAPER and checks what reaches the action entry, and
 * how the target labels, compares, reports and serializes itself. The fixture builds a target from
 * a command and an invocation type, then reads back what the simulator logged for one command.
 * That log grows through a test, so a check compares counts before and after or relies on nothing
 * having run yet. Two commands recur, one with a toggle state and one without, because the
 * target's character follows from that difference.
 */
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <picojson.h>

#include "kestrum/Reaper.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/TempoTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

constexpr long toggleMute = 6;  // has a toggle state
// Has no toggle state, so a target on it has the character Trigger, not Switch.
constexpr long nudgeItems = 41075;

class ActionTargetTest : public TargetFixture {
 protected:
  // Sets command and type after construction, so the target briefly exists without an action, the
  // state withoutAnActionNothingRuns examines.
  std::unique_ptr<ActionTarget> targetFor(long commandId, ActionInvocationType type) {
    auto target = std::make_unique<ActionTarget>(project);
    target->commandId.set(commandId);
    target->invocationType.set(type);
    return target;
  }

  // The MIDI values and relative modes REAPER's action entry received.
  std::vector<sim::ActionInvocation> invocationsOf(int command) {
    // Copies the matches in log order, so back() is the latest run of the command.
    std::vector<sim::ActionInvocation> found;
    for (const sim::ActionInvocation& invocation : reaper.actionInvocations()) {
      if (invocation.command == command) {
        found.push_back(invocation);
      }
    }
    return found;
  }
};

TEST_F(ActionTargetTest, eachInvocationTypeHandsItsValueToTheAction) {
  struct Case {
    const char* name;
    ActionInvocationType type;
    double value;
    bool relative;
    bool runs;
    int midiValue;
    int relativeMode;
  };
  // Trigger and absolute values scale to 0..127: 0.5 * 127 = 63.5 arrives as 64. Relative ones are
  // offsets around 64: -3 gives 61, while 100 would give 164 and is capped at 127. A trigger value
  // of 0 is a release and runs nothing, so that row's last two numbers are not compared.
  const Case cases[] = {
      {"trigger on", ActionInvocationType::Trigger, 1, false, true, 127, 0},
      {"trigger release", ActionInvocationType::Trigger, 0, false, false, 0, 0},
      {"trigger half", ActionInvocationType::Trigger, 0.5, false, true, 64, 0},
      {"absolute zero", ActionInvocationType::Absolute, 0, false, true, 0, 0},
      {"relative down", ActionInvocationType::Relative, -3, true, true, 61, 2},
      {"relative far up", ActionInvocationType::Relative, 100, true, true, 127, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = targetFor(nudgeItems, c.type);
    // The log is shared by the cases, so the count is taken per case; before the last row it is
    // already 4.
    const std::size_t before = invocationsOf(nudgeItems).size();
    target->setValue(c.value, c.relative);
    const auto invocations = invocationsOf(nudgeItems);
    // Stops the test on a mismatch, so back() below is not called on an empty list.
    ASSERT_EQ(before + (c.runs ? 1 : 0), invocations.size());
    if (c.runs) {
      EXPECT_EQ(c.midiValue, invocations.back().val);
      EXPECT_EQ(c.relativeMode, invocations.back().relmode);
      EXPECT_EQ(reaper.currentProject(), invocations.back().project);
    }
  }
}

TEST_F(ActionTargetTest, onlyRelativeTargetsTakeIncrements) {
  auto target = targetFor(nudgeItems, ActionInvocationType::Trigger);
  // Subscribed after targetFor has set both properties, so the count covers just the change of
  // type below.
  ItemCounter changes(target->changed());
  EXPECT_FALSE(target->wantsIncrements());
  EXPECT_EQ(0, target->getStepCount());
  target->invocationType.set(ActionInvocationType::Relative);
  EXPECT_EQ(1u, changes.count);
  EXPECT_TRUE(target->wantsIncrements());
  // 63 is the distance from the relative centre 64 to the top value 127.
  EXPECT_EQ(63, target->getStepCount());
}

TEST_F(ActionTargetTest, withoutAnActionNothingRuns) {
  // Built directly because targetFor would give it a command.
  ActionTarget target(project);
  target.setValue(1, false);
  EXPECT_TRUE(reaper.actionInvocations().empty());
  EXPECT_EQ("Action -\n-", target.getLabel());
  EXPECT_EQ(0, target.getCurrentValue());
  EXPECT_EQ(TargetCharacter::Trigger, target.getCharacter());
  EXPECT_EQ(nullptr, target.createParameter());
}

TEST_F(ActionTargetTest, aToggleActionIsASwitchThatReportsItsState) {
  auto toggle = targetFor(toggleMute, ActionInvocationType::Trigger);
  EXPECT_EQ(TargetCharacter::Switch, toggle->getCharacter());
  EXPECT_EQ(TargetCharacter::Trigger, targetFor(nudgeItems, ActionInvocationType::Trigger)->getCharacter());
  EXPECT_EQ("Action 6\nTrack: Toggle mute for selected tracks", toggle->getLabel());
  EXPECT_EQ("", toggle->formatCurrentValue());
  EXPECT_EQ("", toggle->formatValue(1));

  // The command acts on selected tracks, so one is selected to give the toggle something to switch
  // from 0 to 1.
  const MediaTrack* selected = reaper.addTrack("muted");
  reaper.selectTrack(const_cast<MediaTrack*>(selected), true);
  EXPECT_EQ(0, toggle->getCurrentValue());
  toggle->setValue(1, false);
  EXPECT_EQ(1, toggle->getCurrentValue());
}

TEST_F(ActionTargetTest, valueChangedReportsOnlyItsOwnAction) {
  auto target = targetFor(toggleMute, ActionInvocationType::Trigger);
  ItemCounter changes(target->valueChanged());
  // Run from outside the target: valueChanged has to report runs the target did not start itself.
  reaper.runAction(static_cast<int>(nudgeItems));
  EXPECT_EQ(0u, changes.count);
  reaper.runAction(static_cast<int>(toggleMute));
  EXPECT_EQ(1u, changes.count);
  // The counter outlives the target, so a subscription to REAPER left behind by the target would
  // raise the count to 2.
  target.reset();
  reaper.runAction(static_cast<int>(toggleMute));
  EXPECT_EQ(1u, changes.count) << "the target is gone";
}

TEST_F(ActionTargetTest, equalityComparesTheCommandOnly) {
  auto trigger = targetFor(toggleMute, ActionInvocationType::Trigger);
  EXPECT_TRUE(trigger->equals(*targetFor(toggleMute, ActionInvocationType::Relative)));
  EXPECT_FALSE(trigger->equals(*targetFor(nudgeItems, ActionInvocationType::Trigger)));
  // A target of another type compares unequal rather than failing.
  EXPECT_FALSE(trigger->equals(TempoTarget(project)));
  EXPECT_TRUE(trigger->equals(*trigger->clone()));
}

TEST_F(ActionTargetTest, openShowsTheActionList) {
  targetFor(nudgeItems, ActionInvocationType::Trigger)->open();
  // open() runs a command of its own, not the target's nudgeItems, so the lookup uses that other
  // number.
  EXPECT_EQ(1u, invocationsOf(40605).size());
}

TEST_F(ActionTargetTest, jsonNamesTheCommandAndRejectsUnknownInvocationTypes) {
  const picojson::object empty = ActionTarget(project).toJson();
  EXPECT_EQ(2u, empty.size()) << "only type and invocationType without an action";
  EXPECT_EQ(0, empty.at("type").get<double>());

  auto target = targetFor(toggleMute, ActionInvocationType::Absolute);
  picojson::object json = target->toJson();
  EXPECT_EQ("6", json["commandName"].get<std::string>());
  EXPECT_EQ(1, json["invocationType"].get<double>());
  ActionTarget readBack(project);
  readBack.updateFromJson(json, project);
  EXPECT_EQ(toggleMute, readBack.commandId.get());
  EXPECT_EQ(ActionInvocationType::Absolute, readBack.invocationType.get());

  // Both keys are present and disagree: invokeRelative asks for a relative call, invocationType 0
  // means Trigger. The command name is still "6" from the first export.
  json["invokeRelative"] = picojson::value(true);
  json["invocationType"] = picojson::value(0.0);
  readBack.updateFromJson(json, project);
  EXPECT_EQ(ActionInvocationType::Trigger, readBack.invocationType.get()) << "invocationType wins";

  // Two bad entries at once: the type 7 must throw, and the command must still be the earlier 6
  // afterwards.
  json["commandName"] = picojson::value("unknownCommand");
  json["invocationType"] = picojson::value(7.0);
  EXPECT_THROW(readBack.updateFromJson(json, project), std::runtime_error);
  EXPECT_EQ(toggleMute, readBack.commandId.get()) << "an unknown name keeps the command";
}

}  // namespace
}  // namespace tessaron
