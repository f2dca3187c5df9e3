/*
 * Checks eight min and max setting pairs of three mode classes with the same four tests. Each
 * table row carries a factory for a mode and a function that finds the pair inside that mode. The
 * fixture builds a new mode for each test, takes pointers to the two properties and brings them to
 * 0 and 0.5, from where the tests move one past the other or out of range.
 */
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/ToggleMode.h"

namespace tessaron {
namespace {

// Every (min, max) pair of 0..1 settings of every mode follows one rule: clamp to 0..1 (NaN to 0) and move the
// partner instead of refusing a value that would cross it.
struct RangePair {
  const char* name;
  // A factory instead of a mode, because the tests share the rows while each one changes the
  // settings of its own mode.
  std::function<std::unique_ptr<Mode>()> makeMode;
  std::function<std::pair<Property<double>*, Property<double>*>(Mode&)> properties;
};

template <class M>
RangePair targetRange() {
  return {"target range", [] { return std::make_unique<M>(); },
          [](Mode& mode) { return std::make_pair(&mode.minTargetValue, &mode.maxTargetValue); }};
}

template <class M>
RangePair sourceRange() {
  return {"source range", [] { return std::make_unique<M>(); }, [](Mode& mode) {
            // Unlike the target pair, this one is reached through the concrete class. A reference
            // cast throws std::bad_cast if the factory and this function ever name different
            // classes.
            auto& range = dynamic_cast<M&>(mode);
            return std::make_pair(&range.minSourceValue, &range.maxSourceValue);
          }};
}

const RangePair rangePairs[] = {
    targetRange<AbsoluteMode>(),
    targetRange<RelativeMode>(),
    targetRange<ToggleMode>(),
    sourceRange<AbsoluteMode>(),
    sourceRange<RelativeMode>(),
    sourceRange<ToggleMode>(),
    {"jumps", [] { return std::make_unique<AbsoluteMode>(); },
     [](Mode& mode) {
       auto& absolute = dynamic_cast<AbsoluteMode&>(mode);
       return std::make_pair(&absolute.minTargetJump, &absolute.maxTargetJump);
     }},
    {"step sizes", [] { return std::make_unique<RelativeMode>(); },
     [](Mode& mode) {
       auto& relative = dynamic_cast<RelativeMode&>(mode);
       return std::make_pair(&relative.minStepSize, &relative.maxStepSize);
     }},
};

class ModeRangeSettingsTest : public ::testing::TestWithParam<RangePair> {
 protected:
  void SetUp() override {
    mode = GetParam().makeMode();
    std::tie(min, max) = GetParam().properties(*mode);
    // A known start, min first so that nothing is pushed.
    min->set(0.0);
    max->set(0.5);
  }

  std::unique_ptr<Mode> mode;
  // Both pointers lead into the object held by mode and are valid only as long as it lives.
  Property<double>* min = nullptr;
  Property<double>* max = nullptr;
};

TEST_P(ModeRangeSettingsTest, aMinAboveTheMaxPushesTheMaxUp) {
  min->set(0.9);
  EXPECT_DOUBLE_EQ(min->get(), 0.9);
  EXPECT_DOUBLE_EQ(max->get(), 0.9);
}

TEST_P(ModeRangeSettingsTest, aMaxBelowTheMinPushesTheMinDown) {
  min->set(0.4);
  max->set(0.2);
  EXPECT_DOUBLE_EQ(min->get(), 0.2);
  EXPECT_DOUBLE_EQ(max->get(), 0.2);
}

TEST_P(ModeRangeSettingsTest, valuesAreClampedToTheUnitInterval) {
  max->set(-3);
  EXPECT_DOUBLE_EQ(min->get(), 0.0);
  EXPECT_DOUBLE_EQ(max->get(), 0.0);
  max->set(7);
  EXPECT_DOUBLE_EQ(max->get(), 1.0);
  // std::clamp alone would return NaN, as its comparisons with NaN are false, so this input needs
  // its own path to 0.
  min->set(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(min->get(), 0.0);
  max->set(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(max->get(), 1.0);
}

TEST_P(ModeRangeSettingsTest, thePushedPartnerNotifiesTheMode) {
  int changes = 0;
  mode->changed().subscribe([&changes](bool) { ++changes; });
  // min passes the max of 0.5, so the pushed max is one change and min itself is the second.
  min->set(0.9);
  EXPECT_EQ(changes, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ModeRangeSettingsTest, ::testing::ValuesIn(rangePairs));

}  // namespace
}  // namespace tessaron
