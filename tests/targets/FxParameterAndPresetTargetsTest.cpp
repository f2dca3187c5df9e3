/*
 * Checks the target that sets one FX parameter and the target that chooses an FX preset, against a
 * simulated track with two plug-ins, the second without presets. SetUp fills the chain, looks both
 * FX up by index and then announces the track as the containing one, so that targets on "this"
 * track can resolve. The tests set values through a target and read the outcome back from the FX
 * itself or from the simulator's call log. Tests of change reports subscribe first and then act,
 * since they count what arrives after that.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "kestrum/FxParameter.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxPresetTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Fx;
using kestrum::FxChain;
using kestrum::FxParameter;
using kestrum::Track;

// The test plug-in's parameters: a toggle, a stepped one (0..10 in whole steps) and a plain one; four presets.
constexpr int switchParam = 0;
// Ten whole steps over the normalized range make a step size of 0.1.
constexpr int stepsParam = 1;
// Labels count from one, so this index 2 reads as "Param 3" there.
constexpr int levelParam = 2;

class FxParameterAndPresetTargetsTest : public TargetFixture {
 protected:
  void SetUp() override {
    TargetFixture::SetUp();
    own = addTrack("own");
    // The order fixes the indexes: the FX with presets is 0, the one without is 1, and the tests
    // pass these numbers to presetsOf.
    reaper.addFx(own.mediaTrack(), "Stand-in Test FX");
    reaper.addFx(own.mediaTrack(), "Stand-in Test FX (no presets)");
    fx = FxChain(own, false).fxByIndex(0);
    withoutPresets = FxChain(own, false).fxByIndex(1);
    announceContainingTrack(own);
  }

  // Binds to FX index 0 of the normal chain on the containing track, which is the one held in `fx`
  // while `own` is announced.
  std::unique_ptr<FXParameterTarget> onParam(int param) {
    return followed(
        std::make_unique<FXParameterTarget>(containingTrack, project, makeThisVirtualTrack(), 0, param, false));
  }

  // The index may lie beyond the chain; the tests pass 5 to get a target without an FX.
  std::unique_ptr<FxPresetTarget> presetsOf(int fxIndex) {
    auto target = followed(std::make_unique<FxPresetTarget>(containingTrack, project));
    target->fxIndex.set(fxIndex);
    return target;
  }

  // The preset index the last activation handed to REAPER.
  std::string lastActivatedPreset() {
    const std::vector<sim::ApiCall> calls = reaper.calls("TrackFX_SetPresetByIndex");
    if (calls.empty()) {
      // Equals no preset index, so a comparison fails when nothing was activated.
      return "(none)";
    }
    // The preset index is the last argument in the logged text, so what follows the last separator
    // is taken: arguments ending in ", -2" give "-2".
    const std::string& arguments = calls.back().arguments;
    return arguments.substr(arguments.rfind(", ") + 2);
  }

  // Placeholder until SetUp assigns the track it creates.
  Track own{project, ""};
  boost::optional<Fx> fx;
  boost::optional<Fx> withoutPresets;
};

TEST_F(FxParameterAndPresetTargetsTest, aNewDefaultTargetControlsNothing) {
  // Withdraws the track SetUp announced, so the target starts with no containing track at all.
  // Announcing it again further down must still leave the value at -1, because no FX index is
  // chosen.
  containingTrack.onNext(boost::none);
  FXParameterTarget target(containingTrack, project);
  EXPECT_EQ(-1, target.getCurrentValue());
  announceContainingTrack(own);
  EXPECT_EQ(-1, target.getCurrentValue()) << "no FX chosen: no feedback";
  // Cleared so that the count covers just the set that follows.
  reaper.clearCallLog();
  target.setValue(0.7, false);
  EXPECT_EQ(0, reaper.callCount("TrackFX_SetParamNormalized"));
  EXPECT_EQ("Track FX parameter\nTrack <This>\nFX <None>\nParam 1. <Not present>", target.getLabel());
  EXPECT_EQ(TargetCharacter::Continuous, target.getCharacter());
  EXPECT_EQ("", target.formatCurrentValue());
  EXPECT_EQ(nullptr, target.createParameter());
}

TEST_F(FxParameterAndPresetTargetsTest, theParametersKindDecidesCharacterAndStep) {
  struct Case {
    int param;
    TargetCharacter character;
    double stepSize;
  };
  // A switch has one step across the whole range, the stepped parameter ten steps of 0.1, and -1
  // says that there is no step size.
  const Case cases[] = {
      {switchParam, TargetCharacter::Switch, 1},
      {stepsParam, TargetCharacter::Discrete, 0.1},
      {levelParam, TargetCharacter::Continuous, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    auto target = onParam(c.param);
    EXPECT_EQ(c.character, target->getCharacter());
    EXPECT_NEAR(c.stepSize, target->getStepSize(), 1e-12);
  }
}

TEST_F(FxParameterAndPresetTargetsTest, valuesPassThroughAndReaperFormatsThem) {
  auto target = onParam(levelParam);
  target->setValue(0.3, false);
  const FxParameter level = fx->parameterByIndex(levelParam);
  EXPECT_NEAR(0.3, level.normalizedValue(), 1e-6);
  EXPECT_NEAR(0.3, target->getCurrentValue(), 1e-6);
  EXPECT_EQ(level.formattedValue(), target->formatCurrentValue());
  // The parameter stands at 0.3 here, so 0.6 is formatted without being set.
  EXPECT_EQ(level.formatNormalizedValue(0.6), target->formatValue(0.6));
  EXPECT_EQ("Track FX parameter\nTrack <This>\nFX 1. VST: Stand-in Test FX\nParam 3. Level", target->getLabel());
  const std::unique_ptr<kestrum::Parameter> parameter = target->createParameter();
  // Stops the test before the null pointer would be dereferenced.
  ASSERT_NE(nullptr, parameter);
  EXPECT_TRUE(*parameter == level);

  auto beyond = onParam(9);
  EXPECT_EQ(-1, beyond->getCurrentValue()) << "no such parameter: no feedback";
  EXPECT_EQ("", beyond->formatCurrentValue());
  EXPECT_EQ("Track FX parameter\nTrack <This>\nFX 1. VST: Stand-in Test FX\nParam 10. <Not present>",
            beyond->getLabel());
}

TEST_F(FxParameterAndPresetTargetsTest, withTheFocusConditionOnlyAFocusedFxIsSet) {
  auto target = onParam(levelParam);
  target->enableOnlyIfFxHasFocus.set(true);
  // Read instead of assumed, since the test does not set the starting level.
  const double before = fx->parameterByIndex(levelParam).normalizedValue();
  target->setValue(0.9, false);
  EXPECT_NEAR(before, fx->parameterByIndex(levelParam).normalizedValue(), 1e-6);
  EXPECT_FALSE(target->conditionsAreMet());
  // Nothing but the focus changes between the two sets of 0.9, so the focus condition alone held
  // the first one back.
  reaper.focusFx(own.mediaTrack(), 0);
  target->setValue(0.9, false);
  EXPECT_NEAR(0.9, fx->parameterByIndex(levelParam).normalizedValue(), 1e-6);
}

TEST_F(FxParameterAndPresetTargetsTest, equalityComparesTheParameterButNotTheFocusCondition) {
  auto target = onParam(levelParam);
  auto focused = onParam(levelParam);
  focused->enableOnlyIfFxHasFocus.set(true);
  EXPECT_TRUE(target->equals(*focused));
  EXPECT_FALSE(target->equals(*onParam(stepsParam)));
  EXPECT_TRUE(target->equals(*target->clone()));
}

TEST_F(FxParameterAndPresetTargetsTest, setFxParameterBindsTrackChainFxAndParameter) {
  const Track other = addTrack("other");
  // The FX goes into the input chain of a track other than the containing one, so the binding has
  // to replace the track, the chain, the FX index and the parameter index together.
  reaper.addFx(other.mediaTrack(), "Stand-in Test FX", true);
  FXParameterTarget target(containingTrack, project);
  target.setFxParameter(FxParameter(*FxChain(other, true).fxByIndex(0), stepsParam));
  EXPECT_EQ(makeParticularVirtualTrack(other), target.virtualTrack.get());
  EXPECT_TRUE(target.isInputFx.get());
  EXPECT_EQ(0, target.fxIndex.get());
  EXPECT_EQ(stepsParam, target.paramIndex.get());
  // Shows that the target resolved the parameter and did not just store the four settings.
  EXPECT_EQ(TargetCharacter::Discrete, target.getCharacter());
}

TEST_F(FxParameterAndPresetTargetsTest, parameterJsonWritesTheParameterAlsoWithoutAnFx) {
  FXParameterTarget target(containingTrack, project);
  picojson::object json = target.toJson();
  EXPECT_EQ(0u, json.count("fxIndex"));
  EXPECT_EQ(0, json["paramIndex"].get<double>());
  EXPECT_EQ(1, json["type"].get<double>());
  // These entries describe the same binding as onParam(levelParam): FX 0, parameter 2. picojson
  // keeps numbers as doubles, hence the literals.
  json["fxIndex"] = picojson::value(0.0);
  json["paramIndex"] = picojson::value(2.0);
  FXParameterTarget readBack(containingTrack, project);
  readBack.updateFromJson(json, project);
  EXPECT_TRUE(readBack.equals(*onParam(levelParam)));
  json["paramIndex"] = picojson::value(-4.0);
  EXPECT_THROW(readBack.updateFromJson(json, project), std::runtime_error);
}

TEST_F(FxParameterAndPresetTargetsTest, changesOfOtherParametersAreFilteredOut) {
  auto target = onParam(levelParam);
  // Counts what REAPER reports for any parameter, apart from the target. Without a report there, a
  // count of 0 at the target would prove nothing about its filter.
  ItemCounter reports(kestrum::Reaper::instance().fxParameterValueChanged());
  ItemCounter changes(target->valueChanged());
  reaper.touchFxParameter(own.mediaTrack(), 0, stepsParam, 0.5);
  SKIP_UNLESS_REPORTED(reports.count);
  EXPECT_EQ(0u, changes.count);
  reaper.touchFxParameter(own.mediaTrack(), 0, levelParam, 0.5);
  EXPECT_EQ(1u, changes.count);
}

TEST_F(FxParameterAndPresetTargetsTest, presetsSpreadOverTheValueRangeWithNoPresetFirst) {
  auto target = presetsOf(0);
  struct Case {
    double value;
    const char* activated;
    const char* text;
  };
  // Four presets and "no preset" make positions 0 to 4, and value * 4 is rounded to one of them.
  // Position 0 activates -2, position n activates index n - 1: 1 becomes position 4, index 3.
  // Halves go to the even position in these rows: 0.125 * 4 = 0.5 becomes 0, 0.375 * 4 = 1.5
  // becomes 2, the same as 0.5.
  const Case cases[] = {
      {0, "-2", "<No preset>"}, {0.25, "0", "1"}, {1, "3", "4"}, {0.125, "-2", "<No preset>"}, {0.375, "1", "2"},
      {0.5, "1", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    target->setValue(c.value, false);
    EXPECT_EQ(c.activated, lastActivatedPreset());
    EXPECT_EQ(c.text, target->formatValue(c.value));
  }
  // One step is 1/4, exact in binary, so a plain comparison is enough.
  EXPECT_EQ(0.25, target->getStepSize());
  EXPECT_EQ(4, target->getStepCount());
  EXPECT_EQ(TargetCharacter::Discrete, target->getCharacter());
  EXPECT_FALSE(target->supportsRounding());
  EXPECT_EQ("Track FX preset\nTrack <This>\n1. VST: Stand-in Test FX", target->getLabel());
  EXPECT_EQ(kestrum::ParameterType::FxPreset, target->createParameter()->parameterType());
}

TEST_F(FxParameterAndPresetTargetsTest, theActivePresetReadsAsItsPosition) {
  auto target = presetsOf(0);
  EXPECT_EQ(0, target->getCurrentValue()) << "no preset active";
  // Index 2 is position 3 of 4, so it reads as 3/4 = 0.75 and as the text "3".
  fx->activatePreset(2);
  EXPECT_EQ(0.75, target->getCurrentValue());
  EXPECT_EQ("3", target->formatCurrentValue());
  // No FX reads as -1, which keeps it apart from an FX without an active preset, which reads as 0.
  EXPECT_EQ(-1, presetsOf(5)->getCurrentValue()) << "no FX";
  EXPECT_EQ("", presetsOf(5)->formatValue(0.5));
  EXPECT_EQ(-1, presetsOf(5)->getStepSize());
}

TEST_F(FxParameterAndPresetTargetsTest, anFxWithoutPresetsHasNoStepAndOnlyNoPreset) {
  auto target = presetsOf(1);
  EXPECT_EQ(-1, target->getStepSize());
  EXPECT_EQ(0, target->getStepCount());
  EXPECT_EQ(0, target->getCurrentValue());
  // With no presets there is just position 0, so even the top of the range chooses "no preset".
  const double values[] = {0, 0.5, 1};
  for (const double value : values) {
    target->setValue(value, false);
    EXPECT_EQ("-2", lastActivatedPreset()) << value;
    EXPECT_EQ("<No preset>", target->formatValue(value));
  }
}

TEST_F(FxParameterAndPresetTargetsTest, onlyTheTargetsOwnPresetSetsAreReported) {
  auto target = presetsOf(1);
  ItemCounter changes(target->valueChanged());
  target->setValue(1, false);
  // The report follows from the target's own set, not from a change REAPER announces.
  EXPECT_EQ(1u, changes.count) << "reported although the FX has no preset to take";
  reaper.selectFxPreset(own.mediaTrack(), 0, 1);
  EXPECT_EQ(1u, changes.count) << "a preset chosen in REAPER";
  target->enableOnlyIfFxHasFocus.set(true);
  target->setValue(1, false);
  EXPECT_EQ(1u, changes.count) << "not set without focus";
  const std::unique_ptr<Target> copy = target->clone();
  // The clone took over the focus condition, which would block its set too, so it is lifted first.
  // The set then goes through, yet the subscriber of the original must hear nothing.
  static_cast<FxPresetTarget&>(*copy).enableOnlyIfFxHasFocus.set(false);
  copy->setValue(0.5, false);
  EXPECT_EQ(1u, changes.count) << "a clone reports its own sets";
}

}  // namespace
}  // namespace tessaron
