/*
 * Drives ToggleMode in both directions: presses that flip a target between its two range ends, and
 * feedback that maps the target's value onto the source range. The fixture holds one mode, whose
 * ranges a test sets before it calls control() or feedback(). FakeTarget records what was set and
 * FakeSource what was sent back, and the expectations read those records.
 */
#include <limits>

#include <boost/optional.hpp>
#include <boost/optional/optional_io.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tessaron/model/ToggleMode.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ToggleModeTest : public ::testing::Test {
 protected:
  // The value a press sets (none: nothing set).
  boost::optional<double> control(double currentValue, double controlValue) {
    // A new target for each call, so its record holds this press alone and an empty record means
    // that nothing was set.
    FakeTarget target(currentValue);
    mode.control(controlValue, source, target);
    if (target.getSetValueCalls().empty()) {
      return boost::none;
    }
    EXPECT_EQ(target.getSetValueCalls().size(), 1u);
    EXPECT_FALSE(target.getSetValueCalls()[0].relative);
    return target.getSetValueCalls()[0].value;
  }

  // Must stay declared before the source, which is constructed with a reference to it.
  RecordingOwner owner;
  FakeSource source{owner};
  ToggleMode mode;
};

TEST_F(ToggleModeTest, aPressFlipsAroundTheFixedThreshold) {
  mode.minTargetValue.set(0.2);
  mode.maxTargetValue.set(0.8);
  EXPECT_EQ(control(0.3, 1.0), 0.8);
  EXPECT_EQ(control(0.7, 1.0), 0.2);
  EXPECT_EQ(control(0.5, 0.1), 0.8);  // exactly 0.5 counts as off; any positive value presses
  EXPECT_EQ(control(-1, 1.0), 0.8);   // an unavailable target counts as off
}

TEST_F(ToggleModeTest, releasesAndNaNDoNothing) {
  EXPECT_EQ(control(0.3, 0.0), boost::none);
  EXPECT_EQ(control(0.3, -1.0), boost::none);
  // Every ordered comparison with NaN is false, so a NaN is not a positive value and does not
  // press.
  EXPECT_EQ(control(0.3, std::numeric_limits<double>::quiet_NaN()), boost::none);
}

TEST_F(ToggleModeTest, theThresholdIsNotTheMiddleOfTheTargetRange) {
  mode.minTargetValue.set(0.6);
  // 0.6 is above 0.5 and counts as on, so the press sets the minimum, 0.6, again. A threshold in
  // the middle of 0.6..1.0 would be 0.8 and would have given 1.0.
  EXPECT_EQ(control(0.6, 1.0), 0.6);
}

TEST_F(ToggleModeTest, theSourceRangeDoesNotLimitPresses) {
  mode.minSourceValue.set(0.5);
  EXPECT_EQ(control(0.0, 0.1), 1.0);
}

TEST_F(ToggleModeTest, feedbackMapsTheTargetRangeOntoTheSourceRange) {
  struct Case {
    double minTarget, maxTarget, currentValue;
    boost::optional<double> expected;
  };
  // Third case: 0.8 lies halfway between 0.6 and 1.0, and halfway between the source's 0.1 and 0.9
  // is 0.5. The last case has no value to report, so nothing may be sent.
  const Case cases[] = {
      {0.0, 1.0, 1.0, 0.9},  // the maximum sends the source maximum
      {0.6, 1.0, 0.6, 0.1},
      {0.6, 1.0, 0.8, 0.5},
      {0.5, 0.5, 0.5, 0.1},  // an empty target range sends the source minimum, never NaN
      {0.0, 1.0, -1, boost::none},
  };
  mode.minSourceValue.set(0.1);
  mode.maxSourceValue.set(0.9);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minTarget << ".." << c.maxTarget << " at " << c.currentValue);
    mode.minTargetValue.set(c.minTarget);
    mode.maxTargetValue.set(c.maxTarget);
    // The source is shared by all cases and collects what it is sent, so earlier feedback would
    // spoil the one-element match.
    source.clearFeedback();
    mode.feedback(source, FakeTarget(c.currentValue));
    if (c.expected) {
      EXPECT_THAT(source.getFeedback(), ElementsAre(DoubleNear(*c.expected, 1e-12)));
    } else {
      EXPECT_THAT(source.getFeedback(), IsEmpty());
    }
  }
}

TEST_F(ToggleModeTest, resetCloneAndChanged) {
  int changes = 0;
  mode.changed().subscribe([&changes](bool) { ++changes; });
  mode.minTargetValue.set(0.2);
  mode.maxTargetValue.set(0.7);
  mode.minSourceValue.set(0.3);
  mode.maxSourceValue.set(0.6);
  // One notification for each setting, and none for the act of subscribing.
  EXPECT_EQ(changes, 4);

  const auto copy = mode.clone();
  EXPECT_EQ(copy->getType(), ModeType::Toggle);
  EXPECT_EQ(picojson::value(copy->toJson()), picojson::value(mode.toJson()));

  mode.reset(source, FakeTarget());
  EXPECT_EQ(picojson::value(mode.toJson()), picojson::value(ToggleMode().toJson()));
}

}  // namespace
}  // namespace tessaron
