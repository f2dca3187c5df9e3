// The mapping editor's mode section: rows per mode type, the check boxes both ways, "Reset to defaults", fresh
// modes from the type box, step sizes a new relative mode takes from the target, rounding only where the target
// supports it, and the EEL transformations.
#include "tests/ui/MappingEditorInReaper.h"

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/targets/FXParameterTarget.h"

namespace {

using tessaron::ModeType;

// Works on one mapping's mode from both sides, picking, typing and clicking in the editor and then
// reading the mode object, or setting the object and reading the controls. The type box replaces
// the mode object, while the reset button changes the existing one in place, so tests fetch the
// mode again after a type pick. Several expectations depend on the target too, as it decides the
// step sizes, the units shown and whether rounding is offered; such tests choose the target before
// the mode.
class ModeSectionTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
  }

  // Fetch it anew after a type pick: a reference obtained earlier does not refer to the mapping's
  // new mode.
  tessaron::Mode& mode() { return *first().mode.get(); }
  template <class T>
  T& modeAs() {
    // Casting a reference throws when the mode is of another type, so the test fails there instead
    // of reading wrong fields.
    return dynamic_cast<T&>(mode());
  }
  // The target: parameter `param` of the stand-in test FX on the own track (0 Switch, 1 Steps in tenths, 2 Level,
  // 3 Balance).
  void targetTestFxParameter(int param) {
    const int fx = reaper.addFx(ownTrack, "Stand-in Test FX");
    // Relies on a new mapping starting with an FX parameter target; with another kind of target
    // the cast throws.
    auto& target = dynamic_cast<tessaron::FXParameterTarget&>(*first().target.get());
    target.fxIndex.set(fx);
    target.paramIndex.set(param);
  }
};

TEST_F(ModeSectionTest, EachModeTypeShowsItsRows) {
  // One or more controls from each row that comes and goes. shownOf keeps this order, so the lists
  // of expected controls below must follow it too.
  const std::vector<int> rows = {
      IDC_EDITOR_JUMP_LABEL,     IDC_EDITOR_MIN_JUMP_EDIT,     IDC_EDITOR_MAX_JUMP_SLIDER,
      IDC_EDITOR_STEP_LABEL,     IDC_EDITOR_MIN_STEP_EDIT,     IDC_EDITOR_MAX_STEP_SLIDER,
      IDC_EDITOR_CONTROL_EEL,    IDC_EDITOR_FEEDBACK_EEL_LABEL, IDC_EDITOR_SCALE_MODE,
      IDC_EDITOR_REVERSE,        IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE};
  const std::vector<int> alwaysShown = {IDC_EDITOR_MODE_TYPE,         IDC_EDITOR_RESET_MODE,
                                        IDC_EDITOR_SOURCE_RANGE_LABEL, IDC_EDITOR_MIN_SOURCE_EDIT,
                                        IDC_EDITOR_MAX_SOURCE_SLIDER,  IDC_EDITOR_MIN_TARGET_EDIT,
                                        IDC_EDITOR_MAX_TARGET_SLIDER};
  struct Case {
    const char* type;
    std::vector<int> shown;
    const char* checkBoxText;
  };
  // The order matters: the index of a case is compared with the numeric value of the mode's type,
  // so Absolute is 0, Relative 1 and Toggle 2.
  const std::vector<Case> cases = {
      {"Absolute",
       {IDC_EDITOR_JUMP_LABEL, IDC_EDITOR_MIN_JUMP_EDIT, IDC_EDITOR_MAX_JUMP_SLIDER, IDC_EDITOR_CONTROL_EEL,
        IDC_EDITOR_FEEDBACK_EEL_LABEL, IDC_EDITOR_SCALE_MODE, IDC_EDITOR_REVERSE, IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE},
       "Ignore out-of-range source values"},
      {"Relative (no feedback)",
       {IDC_EDITOR_STEP_LABEL, IDC_EDITOR_MIN_STEP_EDIT, IDC_EDITOR_MAX_STEP_SLIDER, IDC_EDITOR_REVERSE,
        IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE},
       "Rotate"},
      {"Toggle", {}, ""},
  };
  openMappingEditor();
  for (std::size_t type = 0; type < cases.size(); ++type) {
    const Case& each = cases[type];
    ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, each.type)) << each.type;
    EXPECT_EQ(static_cast<std::size_t>(mode().getType()), type);
    EXPECT_EQ(shownOf(rows), each.shown) << each.type;
    EXPECT_EQ(shownOf(alwaysShown), alwaysShown) << each.type;
    // Toggle hides the check box and has an empty text here, so there is no caption to compare.
    if (*each.checkBoxText != '\0') {
      EXPECT_EQ(shownText(IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE), each.checkBoxText);
    }
  }
}

TEST_F(ModeSectionTest, CheckBoxesWriteTheModeAndFollowIt) {
  openMappingEditor();
  // Stays usable up to the type pick further down, also across the reset, which keeps this mode
  // object.
  auto& absolute = modeAs<tessaron::AbsoluteMode>();
  ASSERT_TRUE(click(IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE));
  ASSERT_TRUE(click(IDC_EDITOR_SCALE_MODE));
  ASSERT_TRUE(click(IDC_EDITOR_REVERSE));
  EXPECT_TRUE(absolute.ignoreOutOfRangeSourceValuesIsEnabled.get());
  EXPECT_TRUE(absolute.scaleModeEnabled.get());
  EXPECT_TRUE(absolute.reverseIsEnabled.get());
  // The opposite direction: the box must follow a change that did not come from a click.
  absolute.scaleModeEnabled.set(false);
  EXPECT_FALSE(ticked(IDC_EDITOR_SCALE_MODE));

  // "Reset to defaults" keeps "Reverse".
  ASSERT_TRUE(click(IDC_EDITOR_RESET_MODE));
  EXPECT_FALSE(ticked(IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE));
  EXPECT_TRUE(ticked(IDC_EDITOR_REVERSE));
  EXPECT_TRUE(absolute.reverseIsEnabled.get());

  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Relative (no feedback)"));
  // The same check box that wrote the out-of-range flag of the absolute mode now writes the rotate
  // flag.
  ASSERT_TRUE(click(IDC_EDITOR_OUT_OF_RANGE_OR_ROTATE));
  EXPECT_TRUE(modeAs<tessaron::RelativeMode>().rotateIsEnabled.get());
  // Set on the new mode, so the tick shows that the section follows the replacement object.
  modeAs<tessaron::RelativeMode>().reverseIsEnabled.set(true);
  EXPECT_TRUE(ticked(IDC_EDITOR_REVERSE));
}

TEST_F(ModeSectionTest, ATypePickMakesAFreshModeThatTakesItsStepsFromTheTarget) {
  targetTestFxParameter(1);
  openMappingEditor();
  // The target has steps of a tenth and the field counts steps, so typing 3 stores 3 x 0.1 = 0.3.
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "3"));
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 0.3);
  // Picking the type that is already selected still makes a new mode, which is why the 0.3 is
  // gone.
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
  EXPECT_EQ(mode().minTargetValue.get(), 0.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "0");

  // Steps of a tenth: the relative mode steps by one of them, shown as a count without unit.
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Relative (no feedback)"));
  EXPECT_DOUBLE_EQ(modeAs<tessaron::RelativeMode>().minStepSize.get(), 0.1);
  EXPECT_EQ(shownText(IDC_EDITOR_STEP_LABEL), "Step size");
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_EDIT), "1");
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_STEP_EDIT), "1");
  EXPECT_FALSE(shown(IDC_EDITOR_MIN_STEP_UNIT));
  // The count is turned back into a value in the same way: 3 steps of 0.1 are stored as 0.3.
  ASSERT_TRUE(type(IDC_EDITOR_MAX_STEP_EDIT, "3"));
  EXPECT_DOUBLE_EQ(modeAs<tessaron::RelativeMode>().maxStepSize.get(), 0.3);
}

TEST_F(ModeSectionTest, RoundingIsOfferedOnlyForTargetsThatSupportIt) {
  openMappingEditor();
  struct Case {
    const char* target;
    bool round;
  };
  // Written out as fixed expectations, so a target that changes its answer is noticed; the loop
  // also compares the box with what the target itself reports.
  const std::vector<Case> cases = {{"Master tempo", true}, {"Track volume", false}, {"Track arm", false}};
  for (const Case& each : cases) {
    ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, each.target));
    // Picked after the target, so that every case is read with a fresh absolute mode.
    ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
    EXPECT_EQ(shown(IDC_EDITOR_ROUND_TARGET_VALUE), each.round) << each.target;
    EXPECT_EQ(shown(IDC_EDITOR_ROUND_TARGET_VALUE), first().target.get()->supportsRounding()) << each.target;
  }
  // The loop ended on "Track arm", where the box is hidden and could not be clicked.
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Master tempo"));
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
  ASSERT_TRUE(click(IDC_EDITOR_ROUND_TARGET_VALUE));
  EXPECT_TRUE(modeAs<tessaron::AbsoluteMode>().roundTargetValue.get());
}

TEST_F(ModeSectionTest, TransformationsAreStoredWholeAndAFreshModeShowsNone) {
  openMappingEditor();
  // 11 + 300 + 11 = 322 characters, with the long run of spaces inside, so both a cut text and
  // collapsed blanks would show in the comparison.
  const std::string program = "y = 1 - x; " + std::string(300, ' ') + "y = y * 0.5";
  ASSERT_TRUE(type(IDC_EDITOR_CONTROL_EEL, program));
  ASSERT_TRUE(type(IDC_EDITOR_FEEDBACK_EEL, "x = 1 - y"));
  EXPECT_EQ(modeAs<tessaron::AbsoluteMode>().eelControlTransformation.get(), program);
  EXPECT_EQ(modeAs<tessaron::AbsoluteMode>().eelFeedbackTransformation.get(), "x = 1 - y");
  // Going to Toggle and back gives a new absolute mode; both fields must then be empty and not
  // keep the text of the old one.
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Toggle"));
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
  EXPECT_EQ(shownText(IDC_EDITOR_CONTROL_EEL), "");
  EXPECT_EQ(shownText(IDC_EDITOR_FEEDBACK_EEL), "");
}

}  // namespace
