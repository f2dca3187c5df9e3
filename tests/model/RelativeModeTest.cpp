/*
 * Tests the step arithmetic first and then the relative mode that turns control values into target
 * movements. The arithmetic tests fix rounding, unusable step sizes and the choice between step
 * sizes and step counts. A table then drives the mode: each row describes a source kind, a target
 * and the settings, sends one control value and lists the calls the target must have received. The
 * remaining tests cover feedback, reset, cloning and change notification.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/StepFunctions.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

using ::testing::IsEmpty;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A step size that is negative, zero, infinite or NaN leaves the value as it is and gives a count
// of 0. For usable sizes the quotient is rounded, so 0.25 by 0.1 is 2.5 steps and becomes 3. A
// quotient too large for int, such as 1e24 in the last row, stops at the largest int.
TEST(StepFunctionsTest, stepSizesThatCannotBeDividedByCountAsNone) {
  struct Case {
    double value;
    double stepSize;
    double rounded;
    int stepCount;
  };
  const Case cases[] = {
      {0.34, 0.1, 0.3, 3},
      {0.25, 0.1, 0.3, 3},  // halves away from zero
      {-0.25, 0.1, -0.3, -3},
      {0.34, -1, 0.34, 0},
      {0.34, 0, 0.34, 0},
      {0.34, inf, 0.34, 0},
      {0.34, nan, 0.34, 0},
      {1e12, 1e-12, 1e12, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " by " << c.stepSize);
    // The tolerance grows with the expected value, since a fixed 1e-9 is finer than a double can
    // resolve near 1e12.
    EXPECT_NEAR(roundToStep(c.value, c.stepSize), c.rounded, 1e-9 * std::max(1.0, std::abs(c.rounded)));
    EXPECT_EQ(valueToStepCount(c.value, c.stepSize), c.stepCount);
  }
  EXPECT_DOUBLE_EQ(stepCountToValue(3, 0.1), 0.3);
  EXPECT_EQ(stepCountToValue(3, 0), 0);
}

TEST(StepFunctionsTest, countsRelativeToTargetAndSource) {
  RecordingOwner owner;
  const FakeSource source(owner);
  const FakeTarget tenths(0, TargetCharacter::Discrete, 0.1);
  const FakeTarget withoutStep(0, TargetCharacter::Continuous, -1);
  EXPECT_DOUBLE_EQ(stepCountToNormalizedValue(3, tenths), 0.3);
  EXPECT_EQ(stepCountToNormalizedValue(3, withoutStep), 0);
  EXPECT_EQ(normalizedValueToStepCount(0.34, tenths), 3);
  // A full value of 1 stands for 63 increments, so 0.5 gives 31.5, which is rounded to 32.
  EXPECT_EQ(normalizedValueToIncrementCount(0.5, source), 32);
  EXPECT_EQ(normalizedValueToIncrementCount(1, source), 63);
}

// Only a discrete target with a positive, finite step passes its step on; the other rows fall back
// to 0.01.
TEST(StepFunctionsTest, defaultStepSizesFollowADiscreteTargetsUsableStep) {
  struct Case {
    TargetCharacter character;
    double stepSize;
    double expected;
  };
  const Case cases[] = {
      {TargetCharacter::Discrete, 0.1, 0.1},
      {TargetCharacter::Continuous, 0.1, 0.01},
      {TargetCharacter::Discrete, -1, 0.01},
      {TargetCharacter::Discrete, inf, 0.01},
  };
  for (const Case& c : cases) {
    const FakeTarget target(0, c.character, c.stepSize);
    EXPECT_DOUBLE_EQ(defaultMinStepSize(target), c.expected) << c.stepSize;
    EXPECT_DOUBLE_EQ(defaultMaxStepSize(target), c.expected) << c.stepSize;
  }
}

// A target that takes increments gets step counts even from a knob. Otherwise both conditions are
// needed, an encoder as the source and a discrete target, and the last two checks each drop one of
// them.
TEST(StepFunctionsTest, stepCountsForIncrementTargetsAndEncodersOnDiscreteTargets) {
  RecordingOwner owner;
  const FakeSource knob(owner, false);
  const FakeSource encoder(owner, true);
  EXPECT_TRUE(RelativeMode::usesStepCounts(knob, FakeTarget(0, TargetCharacter::Trigger, -1, true)));
  EXPECT_TRUE(RelativeMode::usesStepCounts(encoder, FakeTarget(0, TargetCharacter::Discrete, 0.1)));
  EXPECT_FALSE(RelativeMode::usesStepCounts(encoder, FakeTarget(0, TargetCharacter::Continuous, 0.1)));
  EXPECT_FALSE(RelativeMode::usesStepCounts(knob, FakeTarget(0, TargetCharacter::Discrete, 0.1)));
}

// Plain values, from which each test run builds its own FakeTarget, so that recorded calls never
// carry over between rows. A stepSize of -1 means the target has no step.
struct TargetSetup {
  double currentValue;
  TargetCharacter character;
  double stepSize;
  bool takesIncrements;
};

const TargetSetup continuous{0.5, TargetCharacter::Continuous, -1, false};
const TargetSetup continuousWithTenths{0.5, TargetCharacter::Continuous, 0.1, false};
const TargetSetup discreteTenths{0.5, TargetCharacter::Discrete, 0.1, false};
const TargetSetup takesIncrements{0, TargetCharacter::Trigger, -1, true};

struct ControlCase {
  const char* name;
  bool encoder;
  TargetSetup target;
  std::function<void(RelativeMode&)> configure;
  double controlValue;
  // An empty list demands that the target is not called at all, which differs from a call that
  // repeats the current value.
  std::vector<FakeTarget::SetValueCall> expected;
};

void noSettings(RelativeMode&) {}

// With min no greater than max, neither setting is left changed by the other's push, because max
// is in place before min is set.
std::function<void(RelativeMode&)> steps(double min, double max) {
  return [min, max](RelativeMode& mode) {
    mode.maxStepSize.set(max);
    mode.minStepSize.set(min);
  };
}

std::function<void(RelativeMode&)> reversedSteps(double min, double max) {
  return [min, max](RelativeMode& mode) {
    steps(min, max)(mode);
    mode.reverseIsEnabled.set(true);
  };
}

// Equal min and max step sizes leave nothing to scale, so the movement has the same size whatever
// the control value is.
std::function<void(RelativeMode&)> rotatingSteps(double size) {
  return [size](RelativeMode& mode) {
    steps(size, size)(mode);
    mode.rotateIsEnabled.set(true);
  };
}

// Fader values scale between the step sizes: 0.5 between 0.1 and 0.3 gives 0.2 and moves 0.5 to
// 0.7. With a target step of 0.1, a value of 0.4 gives 0.18, which is rounded to 0.2. Encoders
// scale by increments out of 63, so -3 between 0.01 and 0.05 moves down by 0.01 + 3/63 * 0.04,
// about 0.0119. Targets that take increments get a count with the relative flag set, and there
// step sizes from 0 to 1 let -3 pass unchanged.
const ControlCase controlCases[] = {
    {"an increment rounding to zero steps does nothing", true, continuousWithTenths, noSettings, 1, {}},
    {"an encoder on a continuous target scales the step sizes", true, continuous, steps(0.01, 0.05), -3,
     {{0.5 - (0.01 + 3.0 / 63 * 0.04), false}}},
    {"a zero increment does nothing", true, continuous, steps(0.01, 0.05), 0, {}},
    {"fractions of an increment are truncated", true, continuous, steps(0.1, 0.1), 1.9, {{0.6, false}}},
    {"an encoder on a stepped target moves whole steps", true, continuousWithTenths, steps(0.1, 0.1), 1,
     {{0.6, false}}},
    {"reversed encoder", true, continuousWithTenths, reversedSteps(0.1, 0.1), 1, {{0.4, false}}},
    {"a button adds the step", false, continuous, steps(0.1, 0.1), 1.0, {{0.6, false}}},
    {"a reversed button subtracts it", false, continuous, reversedSteps(0.1, 0.1), 1.0, {{0.4, false}}},
    {"a release does nothing", false, continuous, steps(0.1, 0.1), 0.0, {}},
    {"NaN does nothing", false, continuous, steps(0.1, 0.1), nan, {}},
    {"a value outside the source range does nothing", false, continuous,
     [](RelativeMode& mode) { mode.maxSourceValue.set(0.5); }, 0.9, {}},
    {"a fader value scales the step sizes", false, continuous, steps(0.1, 0.3), 0.5, {{0.7, false}}},
    {"step sizes are rounded to the target's step", false, continuousWithTenths, steps(0.1, 0.3), 0.4,
     {{0.7, false}}},
    {"step sizes below the target's step do nothing", false, continuousWithTenths, noSettings, 1.0, {}},
    {"without rotation the target stops at the maximum", false, {1.0, TargetCharacter::Continuous, -1, false},
     steps(0.1, 0.1), 1.0, {{1.0, false}}},
    {"rotation wraps to the minimum", false, {1.0, TargetCharacter::Continuous, -1, false}, rotatingSteps(0.1), 1.0,
     {{0.0, false}}},
    {"rotation wraps within the target range", false, {0.2, TargetCharacter::Continuous, -1, false},
     [](RelativeMode& mode) {
       // Reversed, the step leads from 0.2 to 0.1, below the target minimum, so the value wraps to
       // the range's maximum of 0.8 and not to 1.
       rotatingSteps(0.1)(mode);
       mode.reverseIsEnabled.set(true);
       mode.minTargetValue.set(0.2);
       mode.maxTargetValue.set(0.8);
     },
     1.0, {{0.8, false}}},
    {"the target range clamps", false, {0.75, TargetCharacter::Continuous, -1, false},
     [](RelativeMode& mode) {
       // 0.75 plus 0.1 would be 0.85, which the target maximum cuts to 0.8.
       steps(0.1, 0.1)(mode);
       mode.maxTargetValue.set(0.8);
     },
     1.0, {{0.8, false}}},
    {"an unavailable target is moved from within the range", false, {-1, TargetCharacter::Continuous, -1, false},
     steps(0.1, 0.1), 1.0, {{0.0, false}}},
    {"a target that takes increments gets step counts", true, takesIncrements, noSettings, 5, {{1, true}}},
    {"full step sizes pass the increments on", true, takesIncrements, steps(0, 1), -3, {{-3, true}}},
    {"reversed increments", true, takesIncrements, reversedSteps(0, 1), -3, {{3, true}}},
    {"a button sends one step count", false, takesIncrements, noSettings, 1.0, {{1, true}}},
    {"a step count of 0 is not sent", true, takesIncrements, steps(0, 0), 5, {}},
    {"after adjusting to a discrete target each increment is one step", true, discreteTenths,
     [](RelativeMode& mode) {
       // The owner and both fakes end with this lambda, so the later control call depends on the
       // settings the mode took from them. Both step sizes become 0.1, which is why a value of 5
       // still moves the target by a single step, from 0.5 to 0.6.
       RecordingOwner owner;
       mode.adjustToTarget(FakeSource(owner, true), FakeTarget(0.5, TargetCharacter::Discrete, 0.1));
     },
     5, {{0.6, false}}},
    {"a zero step size counts as none", false, {0.5, TargetCharacter::Continuous, 0, false}, steps(0.1, 0.1), 1.0,
     {{0.6, false}}},
    {"an infinite step size counts as none", true, {0.5, TargetCharacter::Discrete, inf, false}, steps(0.1, 0.1), 1,
     {{0.6, false}}},
    {"an empty source range keeps the encoder's direction", true, continuous,
     [](RelativeMode& mode) {
       // 0.5 corresponds to 32 increments, so -32 meets the single point of the range. With no
       // width to scale over, the min step size of 0.1 applies, and the sign still sends the
       // target down to 0.4.
       steps(0.1, 0.2)(mode);
       mode.minSourceValue.set(0.5);
       mode.maxSourceValue.set(0.5);
     },
     -32, {{0.4, false}}},
};

class RelativeModeControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(RelativeModeControlTest, setsTheExpectedValues) {
  const ControlCase& c = GetParam();
  SCOPED_TRACE(c.name);
  RecordingOwner owner;
  const FakeSource source(owner, c.encoder);
  FakeTarget target(c.target.currentValue, c.target.character, c.target.stepSize, c.target.takesIncrements);
  RelativeMode mode;
  c.configure(mode);
  mode.control(c.controlValue, source, target);
  const auto& calls = target.getSetValueCalls();
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same
  // position.
  ASSERT_EQ(calls.size(), c.expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // Sums such as 0.5 + 0.1 carry binary rounding errors, so an exact comparison would be too
    // strict.
    EXPECT_NEAR(calls[i].value, c.expected[i].value, 1e-12);
    EXPECT_EQ(calls[i].relative, c.expected[i].relative);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelativeModeControlTest, ::testing::ValuesIn(controlCases));

TEST(RelativeModeTest, sendsNoFeedback) {
  RecordingOwner owner;
  const FakeSource source(owner);
  RelativeMode mode;
  mode.feedback(source, FakeTarget(0.5));
  EXPECT_THAT(source.getFeedback(), IsEmpty());
}

// The settings are first moved away from the values checked below, so a reset that skipped one of
// them would show. The reversal is the exception: it is set and has to survive. The step sizes
// follow the discrete target's 0.25 instead of the 0.01 fallback.
TEST(RelativeModeTest, resetFitsTheStepSizesAndKeepsTheReversal) {
  RecordingOwner owner;
  const FakeSource source(owner, true);
  RelativeMode mode;
  mode.minTargetValue.set(0.3);
  mode.minSourceValue.set(0.3);
  mode.reverseIsEnabled.set(true);
  mode.rotateIsEnabled.set(true);
  mode.reset(source, FakeTarget(0, TargetCharacter::Discrete, 0.25));
  EXPECT_EQ(mode.minTargetValue.get(), 0);
  EXPECT_EQ(mode.maxTargetValue.get(), 1);
  EXPECT_EQ(mode.minSourceValue.get(), 0);
  EXPECT_EQ(mode.maxSourceValue.get(), 1);
  EXPECT_FALSE(mode.rotateIsEnabled.get());
  EXPECT_TRUE(mode.reverseIsEnabled.get());
  EXPECT_EQ(mode.minStepSize.get(), 0.25);
  EXPECT_EQ(mode.maxStepSize.get(), 0.25);
}

// The numeric settings all get different values, so a copy that mixed up two of them would differ
// in its JSON, as would one that left a setting at its default.
TEST(RelativeModeTest, aCloneCopiesEverySetting) {
  RelativeMode original;
  original.minTargetValue.set(0.1);
  original.maxTargetValue.set(0.9);
  original.reverseIsEnabled.set(true);
  original.minSourceValue.set(0.2);
  original.maxSourceValue.set(0.8);
  original.maxStepSize.set(0.5);
  original.minStepSize.set(0.05);
  original.rotateIsEnabled.set(true);
  const auto copy = original.clone();
  EXPECT_EQ(copy->getType(), ModeType::Relative);
  EXPECT_EQ(picojson::value(copy->toJson()), picojson::value(original.toJson()));
}

TEST(RelativeModeTest, everySettingNotifiesChanged) {
  RelativeMode mode;
  int changes = 0;
  mode.changed().subscribe([&changes](bool) { ++changes; });
  mode.minTargetValue.set(0.1);
  mode.maxTargetValue.set(0.9);
  mode.reverseIsEnabled.set(true);
  mode.minSourceValue.set(0.1);
  mode.maxSourceValue.set(0.9);
  // Raised before the min step size, so that the min does not cross it and add a change by pushing
  // it. The total of 8 relies on each call causing exactly one.
  mode.maxStepSize.set(0.5);
  mode.minStepSize.set(0.02);
  mode.rotateIsEnabled.set(true);
  EXPECT_EQ(changes, 8);
}

}  // namespace
}  // namespace tessaron
