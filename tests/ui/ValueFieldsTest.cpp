// The mapping editor's value rows: sliders, edits and unit labels of target values, source values, step sizes and
// jumps; typed values in each row's language; texts that are not decimal numbers; clamping; a target without a
// value; and a refresh that waits while the user types.
#include "tests/ui/MappingEditorInReaper.h"

#include "kestrum/Volume.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/TargetFactories.h"

namespace {

class ValueFieldsTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
  }

  tessaron::Mode& mode() { return *first().mode.get(); }
  tessaron::AbsoluteMode& absolute() { return dynamic_cast<tessaron::AbsoluteMode&>(mode()); }
  tessaron::RelativeMode& relative() { return dynamic_cast<tessaron::RelativeMode&>(mode()); }
  // Parameter `param` of the stand-in test FX on the own track (1 Steps in tenths, 2 Level).
  tessaron::FXParameterTarget& targetTestFxParameter(int param) {
    const int fx = reaper.addFx(ownTrack, "Stand-in Test FX");
    auto& target = dynamic_cast<tessaron::FXParameterTarget&>(*first().target.get());
    target.fxIndex.set(fx);
    target.paramIndex.set(param);
    return target;
  }
  void setTarget(tessaron::TargetType type) {
    first().target.set(tessaron::createTarget(static_cast<int>(type), instance().createTargetContext()));
  }
  void setMode(tessaron::ModeType type) { first().mode.set(tessaron::createMode(type)); }
};

TEST_F(ValueFieldsTest, AContinuousParameterShowsPercentAndTheFxsTextAndSlidersStoreHundredths) {
  const tessaron::FXParameterTarget& target = targetTestFxParameter(2);
  mode().minTargetValue.set(0.456);
  openMappingEditor();
  EXPECT_EQ(sliderPosition(IDC_EDITOR_MIN_TARGET_SLIDER), 45);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "45.60000000");
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_UNIT), "%  " + target.formatValue(0.456));
  ASSERT_TRUE(drag(IDC_EDITOR_MIN_TARGET_SLIDER, {46}));
  EXPECT_EQ(mode().minTargetValue.get(), 0.46);
  ASSERT_TRUE(drag(IDC_EDITOR_MAX_TARGET_SLIDER, {90, 80}));
  EXPECT_EQ(mode().maxTargetValue.get(), 0.8);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "80");
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "12.5"));
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 0.125);
}

TEST_F(ValueFieldsTest, TypedTargetValuesAreDecimalNumbersClampedIntoTheRange) {
  targetTestFxParameter(2);
  mode().minTargetValue.set(0.25);
  openMappingEditor();
  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"abc", 0.25, "25"}, {"0x10", 0.25, "25"}, {"inf", 0.25, "25"}, {"-nan", 0.25, "25"}, {"", 0.25, "25"},
      {"1e999", 0.25, "25"}, {"150", 1.0, "100"}, {"-20", 0.0, "0"},   {" 40 %", 0.4, "40"},
  };
  for (const Case& each : cases) {
    mode().maxTargetValue.set(1.0);
    ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, each.typed)) << each.typed;
    EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), each.stored) << each.typed;
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), each.shown) << each.typed;
  }
}

TEST_F(ValueFieldsTest, ADiscreteTargetCountsStepsAndATargetWithoutValueShowsNone) {
  tessaron::FXParameterTarget& target = targetTestFxParameter(1);
  mode().maxTargetValue.set(0.5);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "5");
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_UNIT), target.formatValue(0.5));
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "3"));
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), 0.3);
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "1e12"));
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), 0.3);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "3");
  ASSERT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "7"));
  EXPECT_NEAR(target.getCurrentValue(), 0.7, 1e-6);

  // The FX goes: no value to show, and nothing to divide by.
  reaper.removeFx(ownTrack, target.fxIndex.get());
  tick();
  EXPECT_EQ(sliderPosition(IDC_EDITOR_VALUE_SLIDER), 0);
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "");
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), "%  ");
}

TEST_F(ValueFieldsTest, ADiscreteTargetWithoutUsableStepTakesNoCountAndShowsZero) {
  const int fx = reaper.addFx(ownTrack, "Stand-in Test FX (no presets)");
  setTarget(tessaron::TargetType::FxPreset);
  dynamic_cast<tessaron::FxTarget&>(*first().target.get()).fxIndex.set(fx);
  ASSERT_EQ(first().target.get()->getCharacter(), tessaron::TargetCharacter::Discrete);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "0");
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "2"));
  EXPECT_EQ(mode().maxTargetValue.get(), 1.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "0");
}

TEST_F(ValueFieldsTest, OwnValueFormatsShowTheUnitAloneAndReadTheirTexts) {
  setTarget(tessaron::TargetType::TrackVolume);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_UNIT), "dB");
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), first().target.get()->formatValueWithoutUnit(1.0));
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "-6"));
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), kestrum::Volume::ofDb(-6).normalizedValue());
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "-6.00");

  setTarget(tessaron::TargetType::MasterTempo);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_UNIT), "bpm");
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "0x78"));
  EXPECT_EQ(mode().minTargetValue.get(), 0.0);
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "120"));
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 119.0 / 959.0);
}

TEST_F(ValueFieldsTest, SourceValuesSpeakTheSourcesLanguage) {
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "127");
  ASSERT_TRUE(type(IDC_EDITOR_MAX_SOURCE_EDIT, "64"));
  auto& range = dynamic_cast<tessaron::WithSourceValueRange&>(mode());
  EXPECT_DOUBLE_EQ(range.maxSourceValue.get(), 64.0 / 127.0);
  ASSERT_TRUE(type(IDC_EDITOR_MAX_SOURCE_EDIT, "nan"));
  EXPECT_DOUBLE_EQ(range.maxSourceValue.get(), 64.0 / 127.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "64");
  ASSERT_TRUE(drag(IDC_EDITOR_MIN_SOURCE_SLIDER, {10}));
  EXPECT_EQ(range.minSourceValue.get(), 0.1);

  struct Case {
    const char* type;
    const char* min;
    const char* max;
  };
  const std::vector<Case> cases = {{"Pitch wheel", "-8192", "8191"},
                                   {"MIDI clock tempo (experimental)", "1.00", "960.00"},
                                   {"(N)RPN value (no feedback)", "0", "127"}};
  for (const Case& each : cases) {
    ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, each.type));
    ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_SOURCE_EDIT), each.min) << each.type;
    EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), each.max) << each.type;
  }
  ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "16383");
}

TEST_F(ValueFieldsTest, StepSizesAndJumpsAreDifferencesInUnitsThatReadBack) {
  struct Case {
    tessaron::TargetType target;
    double step;
    const char* shown;
    const char* unit;
    const char* typed;
    double stored;
  };
  const std::vector<Case> cases = {
      {tessaron::TargetType::MasterTempo, 1.0 / 959, "1", "bpm", "2", 2.0 / 959},
      {tessaron::TargetType::TrackPan, 0.05, "10", "%", "25", 0.125},
      {tessaron::TargetType::TrackVolume, 0.02, "2", "%", "5", 0.05},
      {tessaron::TargetType::MasterPlayrate, 0.25, "25", "%", "12.5", 0.125},
  };
  openMappingEditor();
  for (const Case& each : cases) {
    setTarget(each.target);
    setMode(tessaron::ModeType::Relative);
    relative().minStepSize.set(each.step);
    EXPECT_EQ(shownText(IDC_EDITOR_STEP_LABEL), "Step size");
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_EDIT), each.shown) << each.unit;
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_UNIT), each.unit);
    // Typing back what is shown stores what was shown.
    ASSERT_TRUE(type(IDC_EDITOR_MIN_STEP_EDIT, std::string(each.shown) + " "));
    EXPECT_NEAR(relative().minStepSize.get(), each.step, 1e-12);
    ASSERT_TRUE(type(IDC_EDITOR_MIN_STEP_EDIT, each.typed));
    EXPECT_NEAR(relative().minStepSize.get(), each.stored, 1e-12);

    setMode(tessaron::ModeType::Absolute);
    absolute().maxTargetJump.set(each.step);
    EXPECT_EQ(shownText(IDC_EDITOR_MAX_JUMP_EDIT), each.shown);
    EXPECT_EQ(shownText(IDC_EDITOR_MAX_JUMP_UNIT), each.unit);
    ASSERT_TRUE(type(IDC_EDITOR_MAX_JUMP_EDIT, each.typed));
    EXPECT_NEAR(absolute().maxTargetJump.get(), each.stored, 1e-12);
  }

}

TEST_F(ValueFieldsTest, ARelativelyInvokedActionStepsByCounts) {
  setTarget(tessaron::TargetType::Action);
  dynamic_cast<tessaron::ActionTarget&>(*first().target.get()).invocationType.set(
      tessaron::ActionInvocationType::Relative);
  setMode(tessaron::ModeType::Relative);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_STEP_LABEL), "Step count");
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_UNIT), "x");
  ASSERT_TRUE(type(IDC_EDITOR_MIN_STEP_EDIT, "3"));
  EXPECT_DOUBLE_EQ(relative().minStepSize.get(), 3.0 / 63.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_EDIT), "3");
  ASSERT_TRUE(drag(IDC_EDITOR_MAX_STEP_SLIDER, {50}));
  EXPECT_EQ(relative().maxStepSize.get(), 0.5);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_STEP_EDIT), "32");
}

TEST_F(ValueFieldsTest, ARefreshWaitsWhileTheUserTypesAndFollowsTheCommit) {
  targetTestFxParameter(2);
  openMappingEditor();
  ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_MIN_TARGET_EDIT), "7", false));
  mode().minTargetValue.set(0.2);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "7");
  Headless_FocusNowhere();
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 0.07);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "7");

  // A refused text gives way to the value that came in meanwhile.
  ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_MIN_TARGET_EDIT), "seven", false));
  mode().minTargetValue.set(0.3);
  Headless_FocusNowhere();
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 0.3);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "30");
}

}  // namespace
