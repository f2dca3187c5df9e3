/*
 * Tests how AbsoluteMode turns a source value into a target value (control) and a target value
 * back into a source value (feedback). Two case tables drive the parameterised tests: each case
 * configures a fresh mode, runs one call and inspects what the fake target or fake source
 * recorded. The remaining tests cover state that outlives a single call, namely recompiled
 * programs, reset, cloning and change notifications. Control and feedback each have a program of
 * their own, so the tables exercise them separately.
 */
#include <functional>
#include <limits>
#include <vector>

#include <boost/optional.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tessaron/model/AbsoluteMode.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The cases fill these fields by position. The current and the control value are both doubles, so
// swapping them in a case still compiles and tests something else.
struct ControlCase {
  const char* name;
  std::function<void(AbsoluteMode&)> configure;
  // Where the target stands before the call. The jump limits measure from here, and -1 stands for
  // an unavailable target.
  double currentValue;
  double controlValue;
  boost::optional<double> expected;  // none: the target is not set
  // The trailing two fields have defaults so that only the rounding cases need to spell them out.
  double targetStepSize = -1;
  TargetCharacter targetCharacter = TargetCharacter::Continuous;
};

void noSettings(AbsoluteMode&) {}

// Maps 0.2..0.6 onto the full range, so 0.4 becomes (0.4 - 0.2) / 0.4 = 0.5.
void sourceRange02To06(AbsoluteMode& mode) {
  mode.minSourceValue.set(0.2);
  mode.maxSourceValue.set(0.6);
}

void reversedTargetRange02To08(AbsoluteMode& mode) {
  mode.minTargetValue.set(0.2);
  mode.maxTargetValue.set(0.8);
  mode.reverseIsEnabled.set(true);
}

void maxJump01(AbsoluteMode& mode) { mode.maxTargetJump.set(0.1); }

// The mode is configured later, when the test runs, so the returned function holds copies of the
// numbers but just the pointer to the text. String literals live long enough for that.
std::function<void(AbsoluteMode&)> withControlProgram(const char* text, double minTarget = 0, double maxTarget = 1) {
  return [text, minTarget, maxTarget](AbsoluteMode& mode) {
    mode.minTargetValue.set(minTarget);
    mode.maxTargetValue.set(maxTarget);
    mode.eelControlTransformation.set(text);
  };
}

const ControlCase controlCases[] = {
    {"defaults pass the value through", noSettings, 0, 0.3, 0.3},
    {"source range is normalised", sourceRange02To06, 0, 0.4, 0.5},
    {"below the source range gives the target minimum", sourceRange02To06, 0.5, 0.1, 0.0},
    {"above the source range gives the target maximum", sourceRange02To06, 0, 0.7, 1.0},
    {"out of range ignored when asked",
     [](AbsoluteMode& mode) {
       sourceRange02To06(mode);
       // The same input without this setting gives the target minimum, as the case before the last
       // one shows.
       mode.ignoreOutOfRangeSourceValuesIsEnabled.set(true);
     },
     0.5, 0.1, boost::none},
    {"reversal after mapping into the target range", reversedTargetRange02To08, 0.5, 0.0, 0.8},
    {"reversed top of the range", reversedTargetRange02To08, 0.5, 1.0, 0.2},
    {"out of range is neither reversed nor mapped",
     [](AbsoluteMode& mode) {
       reversedTargetRange02To08(mode);
       // The control value 0.1 now lies below the source range and yields the target minimum 0.2
       // as it stands. Were it reversed as well, the result would be 0.8.
       mode.minSourceValue.set(0.3);
     },
     0.5, 0.1, 0.2},
    {"rounds to whole steps", [](AbsoluteMode& mode) { mode.roundTargetValue.set(true); }, 0, 0.5, 2.0 / 3, 0.3},
    {"no rounding without the setting", noSettings, 0, 0.5, 0.5, 0.3},
    {"no rounding for a discrete target", [](AbsoluteMode& mode) { mode.roundTargetValue.set(true); }, 0, 0.5, 0.5,
     0.3, TargetCharacter::Discrete},
    {"a zero step is not rounded to", [](AbsoluteMode& mode) { mode.roundTargetValue.set(true); }, 0, 0.5, 0.5, 0.0},
    {"a step above 1 is not rounded to", [](AbsoluteMode& mode) { mode.roundTargetValue.set(true); }, 0, 0.5, 0.5,
     2.0},
    {"a NaN step is not rounded to", [](AbsoluteMode& mode) { mode.roundTargetValue.set(true); }, 0, 0.5, 0.5, nan},
    {"a jump beyond the maximum is dropped", maxJump01, 0.2, 0.9, boost::none},
    {"a jump within the maximum is applied", maxJump01, 0.2, 0.25, 0.25},
    {"scale mode moves one scaled step toward the value",
     [](AbsoluteMode& mode) {
       // The maximum jump acts as a factor on the distance here: 0.9 - 0.2 = 0.7, times 0.1 is a
       // step of 0.07, so 0.2 moves to 0.27. Without scale mode this jump is dropped.
       maxJump01(mode);
       mode.scaleModeEnabled.set(true);
     },
     0.2, 0.9, 0.27},
    {"scale mode moves down as well",
     [](AbsoluteMode& mode) {
       // The same step of 0.07 with the opposite sign: 0.9 - 0.07 = 0.83.
       maxJump01(mode);
       mode.scaleModeEnabled.set(true);
     },
     0.9, 0.2, 0.83},
    {"a change below the minimum jump is dropped", [](AbsoluteMode& mode) { mode.minTargetJump.set(0.05); }, 0.5,
     0.52, boost::none},
    {"a change of the minimum jump is applied", [](AbsoluteMode& mode) { mode.minTargetJump.set(0.05); }, 0.5,
     0.56, 0.56},
    {"a scaled step from an unavailable target stays within 0..1",
     [](AbsoluteMode& mode) {
       // From -1 to 0.2 the distance is 1.2, and half of it leads to -0.4, which has to be raised
       // to 0.
       mode.maxTargetJump.set(0.5);
       mode.scaleModeEnabled.set(true);
     },
     -1, 0.2, 0.0},
    {"a control program computes y from x", withControlProgram("y = x / 2"), 0, 0.8, 0.4},
    {"the program runs before the target range", withControlProgram("y = x / 2", 0.2, 0.6), 0, 0.8, 0.36},
    {"a blank program passes the value through", withControlProgram(" \n\t \r\n"), 0, 0.3, 0.3},
    {"a text that does not compile passes the value through", withControlProgram("y = (x"), 0, 0.3, 0.3},
    {"a program beyond 1 stays within the target range", withControlProgram("y = x * 4", 0, 0.8), 0, 0.5, 0.8},
    {"a program below 0 stays within the target range", withControlProgram("y = -1", 0.2, 0.8), 0.5, 0.5, 0.2},
    {"a program giving NaN sets nothing", withControlProgram("y = 0 / 0"), 0.5, 0.3, boost::none},
    {"a program giving infinity sets nothing", withControlProgram("y = 1 / 0"), 0.5, 0.3, boost::none},
};

class AbsoluteModeControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(AbsoluteModeControlTest, setsTheExpectedValue) {
  const ControlCase& c = GetParam();
  // GoogleTest numbers the cases by default, so this puts the readable name into a failure
  // message.
  SCOPED_TRACE(c.name);
  // Declared before the source, which is constructed with it, and therefore destroyed after it.
  RecordingOwner owner;
  const FakeSource source(owner);
  FakeTarget target(c.currentValue, c.targetCharacter, c.targetStepSize);
  AbsoluteMode mode;
  c.configure(mode);
  mode.control(c.controlValue, source, target);
  if (c.expected) {
    // An assertion rather than an expectation, because the following lines index the first call.
    ASSERT_EQ(target.getSetValueCalls().size(), 1u);
    EXPECT_NEAR(target.getSetValueCalls()[0].value, *c.expected, 1e-12);
    // Absolute mode has to send a position, not an increment.
    EXPECT_FALSE(target.getSetValueCalls()[0].relative);
  } else {
    EXPECT_THAT(target.getSetValueCalls(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsoluteModeControlTest, ::testing::ValuesIn(controlCases));

struct FeedbackCase {
  const char* name;
  std::function<void(AbsoluteMode&)> configure;
  double currentValue;
  boost::optional<double> expected;  // none: nothing is sent
};

// Feedback undoes the target range and then applies the source range: 0.4 in 0.2..0.6 is 0.5, and
// half of a source range of 0..0.5 is 0.25. Nothing limits the result, so 1.0 with a target
// maximum of 0.5 is sent as 2.0.
const FeedbackCase feedbackCases[] = {
    {"defaults pass the value through", noSettings, 0.3, 0.3},
    {"an unavailable target sends nothing", noSettings, -1, boost::none},
    {"reversal", [](AbsoluteMode& mode) { mode.reverseIsEnabled.set(true); }, 0.3, 0.7},
    {"target range onto source range",
     [](AbsoluteMode& mode) {
       mode.minTargetValue.set(0.2);
       mode.maxTargetValue.set(0.6);
       mode.maxSourceValue.set(0.5);
     },
     0.4, 0.25},
    {"no clamping outside the target range", [](AbsoluteMode& mode) { mode.maxTargetValue.set(0.5); }, 1.0, 2.0},
    {"an empty target range sends the source minimum",
     [](AbsoluteMode& mode) {
       mode.minTargetValue.set(0.5);
       mode.minSourceValue.set(0.1);
     },
     0.5, 0.1},
    {"a feedback program computes x from y",
     [](AbsoluteMode& mode) { mode.eelFeedbackTransformation.set("x = y * 2"); }, 0.3, 0.6},
    {"the control program plays no part", [](AbsoluteMode& mode) { mode.eelControlTransformation.set("y = 0"); },
     0.3, 0.3},
    {"a feedback program giving infinity sends nothing",
     [](AbsoluteMode& mode) { mode.eelFeedbackTransformation.set("x = 1 / 0"); }, 0.3, boost::none},
};

class AbsoluteModeFeedbackTest : public ::testing::TestWithParam<FeedbackCase> {};

TEST_P(AbsoluteModeFeedbackTest, sendsTheExpectedValue) {
  const FeedbackCase& c = GetParam();
  SCOPED_TRACE(c.name);
  RecordingOwner owner;
  const FakeSource source(owner);
  const FakeTarget target(c.currentValue);
  AbsoluteMode mode;
  c.configure(mode);
  mode.feedback(source, target);
  if (c.expected) {
    // Matches a single sent value; a second one would fail the test.
    EXPECT_THAT(source.getFeedback(), ElementsAre(DoubleNear(*c.expected, 1e-12)));
  } else {
    EXPECT_THAT(source.getFeedback(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsoluteModeFeedbackTest, ::testing::ValuesIn(feedbackCases));

class AbsoluteModeTest : public ::testing::Test {
 protected:
  // Uses a new target for each call, so a value set earlier cannot influence the next result
  // through the jump limits. If the mode sets nothing, at(0) throws and the test fails.
  double controlled(AbsoluteMode& mode, double controlValue) {
    FakeTarget target;
    mode.control(controlValue, source, target);
    return target.getSetValues().at(0);
  }

  // Must stay above source, since members are initialised in the order of declaration and source
  // takes the owner.
  RecordingOwner owner;
  FakeSource source{owner};
};

TEST_F(AbsoluteModeTest, changingTheProgramTextRecompiles) {
  AbsoluteMode mode;
  mode.eelControlTransformation.set("y = x / 2");
  EXPECT_DOUBLE_EQ(controlled(mode, 0.8), 0.4);
  mode.eelControlTransformation.set("y = 1 - x");
  EXPECT_DOUBLE_EQ(controlled(mode, 0.8), 1 - 0.8);
  mode.eelControlTransformation.set("y = (");  // a broken text removes the program
  EXPECT_DOUBLE_EQ(controlled(mode, 0.8), 0.8);
}

TEST_F(AbsoluteModeTest, resetKeepsOnlyTheReversal) {
  AbsoluteMode mode;
  mode.minTargetValue.set(0.3);
  mode.minSourceValue.set(0.3);
  mode.reverseIsEnabled.set(true);
  mode.ignoreOutOfRangeSourceValuesIsEnabled.set(true);
  mode.minTargetJump.set(0.3);
  mode.eelControlTransformation.set("y = 0");
  mode.eelFeedbackTransformation.set("x = 0");
  mode.roundTargetValue.set(true);
  mode.scaleModeEnabled.set(true);
  const FakeTarget target;
  mode.reset(source, target);
  const AbsoluteMode defaults;
  auto expected = defaults.toJson();
  // The expected state is a default mode with this one entry changed, so any other setting in the
  // JSON that survives the reset is caught.
  expected["reverseIsEnabled"] = picojson::value(true);
  EXPECT_EQ(picojson::value(mode.toJson()), picojson::value(expected));
  // Checks the compiled program and not just its text: with "y = 0" still active, the reversal
  // would turn 0 into 1.
  EXPECT_DOUBLE_EQ(controlled(mode, 0.3), 0.7);  // the control program is gone too
}

TEST_F(AbsoluteModeTest, aCloneHasItsOwnSettingsAndPrograms) {
  AbsoluteMode original;
  original.minTargetValue.set(0.1);
  original.maxTargetValue.set(0.9);
  original.minSourceValue.set(0.2);
  original.maxSourceValue.set(0.8);
  original.reverseIsEnabled.set(true);
  original.minTargetJump.set(0.01);
  original.maxTargetJump.set(0.9);
  original.eelControlTransformation.set("y = x / 2");
  original.eelFeedbackTransformation.set("x = y / 2");
  original.roundTargetValue.set(true);
  original.scaleModeEnabled.set(true);
  original.ignoreOutOfRangeSourceValuesIsEnabled.set(true);
  auto copy = original.clone();
  EXPECT_EQ(picojson::value(copy->toJson()), picojson::value(original.toJson()));

  // Removes the original's program, so the next check fails if the copy depends on it.
  original.eelControlTransformation.set("");
  auto& absoluteCopy = dynamic_cast<AbsoluteMode&>(*copy);
  // 0.8 is the top of the source range and counts as 1. Halved it is 0.5, in the target range 0.1
  // + 0.5 * 0.8 = 0.5, and reversed 0.5 again. Without the program the result would be 1 - 0.9 =
  // 0.1.
  EXPECT_NEAR(controlled(absoluteCopy, 0.8), 1 - (0.1 + 0.5 * 0.8), 1e-12);  // still halves, then reverses

  // The copy's sanitisers push the copy's partner, not the original's.
  absoluteCopy.minTargetValue.set(0.95);
  // A minimum of 0.95 exceeds the copied maximum of 0.9, so the maximum is raised to match.
  EXPECT_DOUBLE_EQ(absoluteCopy.maxTargetValue.get(), 0.95);
  EXPECT_DOUBLE_EQ(original.maxTargetValue.get(), 0.9);
}

TEST_F(AbsoluteModeTest, everySettingNotifiesChanged) {
  AbsoluteMode mode;
  int changes = 0;
  mode.changed().subscribe([&changes](bool) { ++changes; });
  // No minimum here passes its maximum, so no partner has to be pushed along and the twelve calls
  // should give twelve notifications.
  mode.minTargetValue.set(0.1);
  mode.maxTargetValue.set(0.9);
  mode.minSourceValue.set(0.1);
  mode.maxSourceValue.set(0.9);
  mode.reverseIsEnabled.set(true);
  mode.ignoreOutOfRangeSourceValuesIsEnabled.set(true);
  mode.minTargetJump.set(0.1);
  mode.maxTargetJump.set(0.9);
  mode.eelControlTransformation.set("y = x");
  mode.eelFeedbackTransformation.set("x = y");
  mode.roundTargetValue.set(true);
  mode.scaleModeEnabled.set(true);
  EXPECT_EQ(changes, 12);
}

}  // namespace
}  // namespace tessaron
