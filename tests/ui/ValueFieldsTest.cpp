// The mapping editor's value rows: sliders, edits and unit labels of target values, source values, step sizes and
// jumps; typed values in each row's language; texts that are not decimal numbers; clamping; a target without a
// value; a refresh that waits while the user types; and source values retyped as shown, of every source type, also
// of a source with one value.
#include "tests/ui/MappingEditorInReaper.h"

#include "kestrum/MidiInputDevice.h"
#include "kestrum/Volume.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/GlobalMidiSource.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/TargetFactories.h"

namespace {

// Every test starts with one mapping, reached through first(). Tests exchange its target, source
// or mode through the properties, before or after the editor is opened, and then check both sides:
// what the fields show and what the model stores.
class ValueFieldsTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
  }

  // Looks the mode up anew on each call, so it follows setMode(). Don't use a reference taken
  // before a change of mode after that change.
  tessaron::Mode& mode() { return *first().mode.get(); }
  // The cast is to a reference, so asking for the wrong kind of mode throws std::bad_cast instead
  // of reading a bound that isn't there. Call setMode() first where a test needs a certain kind.
  tessaron::AbsoluteMode& absolute() { return dynamic_cast<tessaron::AbsoluteMode&>(mode()); }
  tessaron::RelativeMode& relative() { return dynamic_cast<tessaron::RelativeMode&>(mode()); }
  // Parameter `param` of the stand-in test FX on the own track (1 Steps in tenths, 2 Level).
  tessaron::FXParameterTarget& targetTestFxParameter(int param) {
    const int fx = reaper.addFx(ownTrack, "Stand-in Test FX");
    // Relies on the new mapping's target being an FX parameter target. After setTarget() with
    // another type this cast throws.
    auto& target = dynamic_cast<tessaron::FXParameterTarget&>(*first().target.get());
    target.fxIndex.set(fx);
    target.paramIndex.set(param);
    return target;
  }
  void setTarget(tessaron::TargetType type) {
    first().target.set(tessaron::createTarget(static_cast<int>(type), instance().createTargetContext()));
  }
  void setMode(tessaron::ModeType type) { first().mode.set(tessaron::createMode(type)); }
  // Works for the absolute, relative and toggle modes that the retyping test goes through; a mode
  // without a source range would throw here.
  tessaron::WithSourceValueRange& sourceRange() { return dynamic_cast<tessaron::WithSourceValueRange&>(mode()); }
};

TEST_F(ValueFieldsTest, AContinuousParameterShowsPercentAndTheFxsTextAndSlidersStoreHundredths) {
  const tessaron::FXParameterTarget& target = targetTestFxParameter(2);
  // 0.456 lies between two slider positions. The slider cuts 45.6 down to 45 instead of rounding
  // to 46, while the edit keeps the fraction.
  mode().minTargetValue.set(0.456);
  openMappingEditor();
  EXPECT_EQ(sliderPosition(IDC_EDITOR_MIN_TARGET_SLIDER), 45);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "45.60000000");
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_UNIT), "%  " + target.formatValue(0.456));
  // The comparison below is exact: position 46 has to become the very double of the literal 0.46,
  // as 46 / 100.0 does, with nothing left of the earlier 0.456.
  ASSERT_TRUE(drag(IDC_EDITOR_MIN_TARGET_SLIDER, {46}));
  EXPECT_EQ(mode().minTargetValue.get(), 0.46);
  // A drag over two positions ends at the last one, so 80 is what stays stored. A whole percentage
  // is shown without decimals.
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
  // The cases share one mapping and the minimum isn't reset between them, so the six refused texts
  // must come before those that store something. Hex, inf and nan are refused though strtod would
  // read them, and 1e999 overflows a double. 150 and -20 are numbers, so they are clamped to 1 and
  // 0. Blanks and the percent sign around 40 do no harm.
  const std::vector<Case> cases = {
      {"abc", 0.25, "25"}, {"0x10", 0.25, "25"}, {"inf", 0.25, "25"}, {"-nan", 0.25, "25"}, {"", 0.25, "25"},
      {"1e999", 0.25, "25"}, {"150", 1.0, "100"}, {"-20", 0.0, "0"},   {" 40 %", 0.4, "40"},
  };
  for (const Case& each : cases) {
    // Keeps the maximum at the top of the range, so that no typed minimum can lie above it, not
    // even the 1.0 that comes from 150.
    mode().maxTargetValue.set(1.0);
    ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, each.typed)) << each.typed;
    EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), each.stored) << each.typed;
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), each.shown) << each.typed;
  }
}

TEST_F(ValueFieldsTest, ADiscreteTargetCountsStepsAndATargetWithoutValueShowsNone) {
  tessaron::FXParameterTarget& target = targetTestFxParameter(1);
  // The parameter moves in tenths, so 0.5 is shown as 0.5 / 0.1 = 5 steps. The unit label then
  // holds the FX's text alone, without the percent sign of a continuous parameter.
  mode().maxTargetValue.set(0.5);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "5");
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_UNIT), target.formatValue(0.5));
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "3"));
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), 0.3);
  // A count far beyond the range is refused, not clamped as 150 percent is: the bound stays at 0.3
  // and the field goes back to 3.
  ASSERT_TRUE(type(IDC_EDITOR_MAX_TARGET_EDIT, "1e12"));
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), 0.3);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "3");
  // This row sets the target itself, not a bound of the mode: 7 steps of 0.1 give 0.7. The
  // tolerance leaves room for rounding on the way through the FX.
  ASSERT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "7"));
  EXPECT_NEAR(target.getCurrentValue(), 0.7, 1e-6);

  // The FX goes: no value to show, and nothing to divide by.
  reaper.removeFx(ownTrack, target.fxIndex.get());
  // The value row catches up with the removed FX in this tick. It falls back to position 0, an
  // empty text and the percent sign with no FX text after it.
  tick();
  EXPECT_EQ(sliderPosition(IDC_EDITOR_VALUE_SLIDER), 0);
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_EDIT), "");
  EXPECT_EQ(shownText(IDC_EDITOR_VALUE_UNIT), "%  ");
}

TEST_F(ValueFieldsTest, ADiscreteTargetWithoutUsableStepTakesNoCountAndShowsZero) {
  const int fx = reaper.addFx(ownTrack, "Stand-in Test FX (no presets)");
  setTarget(tessaron::TargetType::FxPreset);
  dynamic_cast<tessaron::FxTarget&>(*first().target.get()).fxIndex.set(fx);
  // Makes sure that the case is the intended one: with a continuous target the field would show
  // percent, and the zeros below would prove nothing.
  ASSERT_EQ(first().target.get()->getCharacter(), tessaron::TargetCharacter::Discrete);
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "0");
  // Without a step size a count can't be turned into a value, so the 2 is dropped: the maximum
  // keeps its 1.0 and the field still shows 0.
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
  // The typed decibels go through the normalized scale of Volume, not through a division by 100.
  // The field then shows the value in the target's own format, with two decimals.
  EXPECT_DOUBLE_EQ(mode().maxTargetValue.get(), kestrum::Volume::ofDb(-6).normalizedValue());
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_TARGET_EDIT), "-6.00");

  // The target changes while the editor is open, so the labels have to follow the property without
  // reopening.
  setTarget(tessaron::TargetType::MasterTempo);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_UNIT), "bpm");
  // 0x78 is 120 in hex. If it were read as a number it would store 120 bpm, so the minimum of 0.0
  // proves that it was refused.
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "0x78"));
  EXPECT_EQ(mode().minTargetValue.get(), 0.0);
  ASSERT_TRUE(type(IDC_EDITOR_MIN_TARGET_EDIT, "120"));
  // The tempo range runs from 1 to 960 bpm, so 120 bpm is (120 - 1) / (960 - 1) = 119 / 959.
  EXPECT_DOUBLE_EQ(mode().minTargetValue.get(), 119.0 / 959.0);
}

TEST_F(ValueFieldsTest, SourceValuesSpeakTheSourcesLanguage) {
  openMappingEditor();
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "127");
  ASSERT_TRUE(type(IDC_EDITOR_MAX_SOURCE_EDIT, "64"));
  tessaron::WithSourceValueRange& range = sourceRange();
  // 7-bit values are stored as a share of 127, so 64 becomes 64 / 127, a little more than one
  // half.
  EXPECT_DOUBLE_EQ(range.maxSourceValue.get(), 64.0 / 127.0);
  ASSERT_TRUE(type(IDC_EDITOR_MAX_SOURCE_EDIT, "nan"));
  EXPECT_DOUBLE_EQ(range.maxSourceValue.get(), 64.0 / 127.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "64");
  // The slider works in hundredths whatever the source is: 0.1 is stored as it stands, though 0.1
  // * 127 = 12.7 is no whole controller value.
  ASSERT_TRUE(drag(IDC_EDITOR_MIN_SOURCE_SLIDER, {10}));
  EXPECT_EQ(range.minSourceValue.get(), 0.1);

  struct Case {
    const char* type;
    const char* min;
    const char* max;
  };
  // The expected texts are those of the bounds 0 and 1 in each language. The pitch wheel counts
  // from its centre, so its 16384 values run from -8192 to 8191.
  const std::vector<Case> cases = {{"Pitch wheel", "-8192", "8191"},
                                   {"MIDI clock tempo (experimental)", "1.00", "960.00"},
                                   {"(N)RPN value (no feedback)", "0", "127"}};
  for (const Case& each : cases) {
    // After these picks the bounds are 0 and 1 again, not the 0.1 and 64 / 127 set above. The
    // reference `range` belongs to the earlier mode and isn't used from here on.
    ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, each.type));
    ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_SOURCE_EDIT), each.min) << each.type;
    EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), each.max) << each.type;
  }
  // Acts on the last source picked, the parameter message: with 14 bits its top value is 2^14 - 1
  // = 16383 in place of 127.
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
  // A step is a distance, not a position, so no offset is added: 1 / 959 is 1 bpm, although the
  // tempo at that position is 2 bpm. Pan spans 200 percent from side to side, hence 0.05 * 200 =
  // 10 and 25 / 200 = 0.125. A distance in decibels would depend on where it starts, so volume
  // steps are shown in percent of the range.
  const std::vector<Case> cases = {
      {tessaron::TargetType::MasterTempo, 1.0 / 959, "1", "bpm", "2", 2.0 / 959},
      {tessaron::TargetType::TrackPan, 0.05, "10", "%", "25", 0.125},
      {tessaron::TargetType::TrackVolume, 0.02, "2", "%", "5", 0.05},
      {tessaron::TargetType::MasterPlayrate, 0.25, "25", "%", "12.5", 0.125},
  };
  openMappingEditor();
  for (const Case& each : cases) {
    setTarget(each.target);
    // Has to come before relative(), which throws while the mapping still has the absolute mode of
    // the previous round.
    setMode(tessaron::ModeType::Relative);
    relative().minStepSize.set(each.step);
    EXPECT_EQ(shownText(IDC_EDITOR_STEP_LABEL), "Step size");
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_EDIT), each.shown) << each.unit;
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_UNIT), each.unit);
    // Typing back what is shown stores what was shown.
    ASSERT_TRUE(type(IDC_EDITOR_MIN_STEP_EDIT, std::string(each.shown) + " "));
    // The text was typed with a blank at its end, which reading must ignore. The tolerance covers
    // the rounding of values such as 1 / 959, which have no exact double.
    EXPECT_NEAR(relative().minStepSize.get(), each.step, 1e-12);
    ASSERT_TRUE(type(IDC_EDITOR_MIN_STEP_EDIT, each.typed));
    EXPECT_NEAR(relative().minStepSize.get(), each.stored, 1e-12);

    // Jumps follow the same rules as step sizes, so the same case is checked once more on the
    // absolute mode.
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
  // Counts are stored as shares of 63, so 3 becomes 3 / 63, and the field turns it back into 3.
  EXPECT_DOUBLE_EQ(relative().minStepSize.get(), 3.0 / 63.0);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_STEP_EDIT), "3");
  ASSERT_TRUE(drag(IDC_EDITOR_MAX_STEP_SLIDER, {50}));
  // The slider stores 0.5 even though that is no whole count: 0.5 * 63 = 31.5, which the edit
  // shows rounded as 32.
  EXPECT_EQ(relative().maxStepSize.get(), 0.5);
  EXPECT_EQ(shownText(IDC_EDITOR_MAX_STEP_EDIT), "32");
}

TEST_F(ValueFieldsTest, ARefreshWaitsWhileTheUserTypesAndFollowsTheCommit) {
  targetTestFxParameter(2);
  openMappingEditor();
  // The last argument keeps the text uncommitted: the edit holds the 7 with the focus still in it.
  ASSERT_TRUE(Headless_Type(control(editor(), IDC_EDITOR_MIN_TARGET_EDIT), "7", false));
  // The new value reaches the model at once but must not overwrite the half-typed text.
  mode().minTargetValue.set(0.2);
  EXPECT_EQ(shownText(IDC_EDITOR_MIN_TARGET_EDIT), "7");
  // Losing the focus commits the 7, so 7 percent replaces the 0.2 that was set meanwhile.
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

// A source with one value (MIDI clock transport: Start, Continue or Stop, always 1) shows "1" for any bound, which
// its range of one value cannot tell apart: whatever is typed leaves the bound as it is, the slider included.
TEST_F(ValueFieldsTest, ASourceWithOneValueKeepsItsBoundsWhateverIsTyped) {
  first().source.set(tessaron::createSource(static_cast<int>(tessaron::SourceType::MidiClockTransport), instance()));
  setMode(tessaron::ModeType::Absolute);
  // Neither bound is 0 or 1, so an edit that stored a clamped number would be noticed. The sliders
  // show them as 20 and 70.
  sourceRange().minSourceValue.set(0.2);
  sourceRange().maxSourceValue.set(0.7);
  openMappingEditor();
  // The shown text itself, other numbers inside and outside the source's range, a word and an
  // empty text: all must leave both bounds exactly as they are.
  for (const char* typed : {"1", "0", "5", "-3", "abc", ""}) {
    ASSERT_TRUE(type(IDC_EDITOR_MIN_SOURCE_EDIT, typed));
    ASSERT_TRUE(type(IDC_EDITOR_MAX_SOURCE_EDIT, typed));
    EXPECT_EQ(sourceRange().minSourceValue.get(), 0.2) << typed;
    EXPECT_EQ(sourceRange().maxSourceValue.get(), 0.7) << typed;
    EXPECT_EQ(shownText(IDC_EDITOR_MIN_SOURCE_EDIT), "1") << typed;
    EXPECT_EQ(shownText(IDC_EDITOR_MAX_SOURCE_EDIT), "1") << typed;
    EXPECT_EQ(sliderPosition(IDC_EDITOR_MIN_SOURCE_SLIDER), 20) << typed;
    EXPECT_EQ(sliderPosition(IDC_EDITOR_MAX_SOURCE_SLIDER), 70) << typed;
  }
  // The sliders still store what they show.
  ASSERT_TRUE(drag(IDC_EDITOR_MAX_SOURCE_SLIDER, {90}));
  EXPECT_EQ(sourceRange().maxSourceValue.get(), 0.9);
}

// Committing the text a source-value field shows, as a user retypes it, leaves a mapping on that source acting on the
// source's MIDI as before: for every source type, both bounds and every mode type, on a track volume target.
class RetypedSourceValueTest : public ValueFieldsTest, public testing::WithParamInterface<tessaron::SourceType> {
 protected:
  // The clock sources are tuned to this device and the test's clock bytes are injected into it, so
  // both have to use the same number.
  static constexpr int clockDevice = 3;
  // At 48 kHz, a clock tick every 1000 samples is 120 bpm.
  static constexpr double sampleRate = 48000.0;
  // 48000 / 1000 gives 48 ticks a second. MIDI clock has 24 ticks to a quarter note, so that is 2
  // quarters a second, or 120 a minute.
  static constexpr int samplesPerTick = 1000;
  // Lies away from both ends of the range, so that a message has room to move the volume in either
  // direction.
  static constexpr double startVolume = 0.3;

  void SetUp() override {
    ValueFieldsTest::SetUp();
    reaper.setMidiInput(clockDevice, "Clock");
    reaper.setSampleRate(sampleRate);
    // The plug-in is told the rate as well as REAPER, since a tempo worked out from sample
    // distances is only right if both agree.
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    setTarget(tessaron::TargetType::TrackVolume);
    std::unique_ptr<tessaron::Source> source = tessaron::createSource(static_cast<int>(GetParam()), instance());
    // Picks out the sources that listen to a device. For the others the cast gives null and their
    // messages go to the FX itself. It must happen before the move below, which leaves `source`
    // empty.
    if (auto* global = dynamic_cast<tessaron::GlobalMidiSource*>(source.get())) {
      global->inputDevice.set(kestrum::MidiInputDevice(clockDevice));
    }
    first().source.set(std::move(source));
    if (GetParam() == tessaron::SourceType::MidiClockTempo) {
      // The first tempo comes with the 97th tick, one more with every 24 after it: each `send` then gives one.
      host.runAudioBlock(samplesPerTick);
      // Stops one tick short of the first tempo. The first send() then covers ticks 97 to 120 with
      // a tempo at 97, the next one 121 to 144 with a tempo at 121.
      clockTicks(96);
    }
  }

  // Sends one clock byte per audio block, so the block length sets the distance between ticks and
  // with it the tempo.
  void clockTicks(int count) {
    for (int n = 0; n < count; ++n) {
      reaper.injectMidi(clockDevice, {0xF8});
      host.runAudioBlock(samplesPerTick);
      tick();
    }
  }

  void toFx(const std::vector<std::vector<unsigned char>>& messages) {
    for (const std::vector<unsigned char>& message : messages) {
      host.sendMidi(effect, message);
    }
    // All messages are queued before this one block, so a parameter message arrives whole. The
    // tick comes after it, because the volume is read as soon as send() returns.
    host.runAudioBlock();
    tick();
  }

  // One message of the source, on channel 1 and number 0 where it has them.
  void send() {
    switch (GetParam()) {
      case tessaron::SourceType::CcValue:
        return toFx({{0xB0, 0, 100}});
      case tessaron::SourceType::NoteVelocity:
        return toFx({{0x90, 0, 100}});
      case tessaron::SourceType::NoteNumber:
        // Here the note number is the value, so it is 60. The velocity only has to differ from 0,
        // which would make the message a note-off.
        return toFx({{0x90, 60, 100}});
      case tessaron::SourceType::PitchWheel:
        // The low seven bits come first: 100 * 128 + 0 = 12800, which is 4608 above the centre of
        // 8192.
        return toFx({{0xE0, 0, 100}});
      case tessaron::SourceType::ChannelAfterTouch:
        return toFx({{0xD0, 100}});
      case tessaron::SourceType::ProgramChange:
        return toFx({{0xC0, 100}});
      case tessaron::SourceType::ParameterMessage:
        // Controllers 99 and 98 choose parameter number 0 and controller 6 then brings the value,
        // so the order matters.
        return toFx({{0xB0, 99, 0}, {0xB0, 98, 0}, {0xB0, 6, 100}});
      case tessaron::SourceType::PolyphonicAfterTouch:
        return toFx({{0xA0, 0, 100}});
      case tessaron::SourceType::MidiClockTempo:
        return clockTicks(24);
      case tessaron::SourceType::MidiClockTransport:
        reaper.injectMidi(clockDevice, {0xFA});
        host.runAudioBlock();
        return tick();
    }
  }

  // The track volume after one message, from the same start.
  double volumeAfterOneMessage() {
    // Relative and toggle modes depend on where the target stands, so two calls can be compared
    // only if both begin at the same volume.
    first().target.get()->setValue(startVolume, false);
    // Reads the start back instead of using the constant, as the track may hold a slightly rounded
    // value.
    const double start = first().target.get()->getCurrentValue();
    send();
    const double after = first().target.get()->getCurrentValue();
    // Without this check, a mapping that does nothing would pass, with the same volume before and
    // after.
    EXPECT_NE(after, start) << "the mapping did not act";
    return after;
  }
};

// Gives each test instance a readable name. The enum value is the index, so the names must stand
// in the order of the enum, and they may hold only letters and digits for GoogleTest to accept
// them.
std::string sourceTypeName(const testing::TestParamInfo<tessaron::SourceType>& info) {
  const char* names[] = {"CcValue",          "NoteVelocity",         "NoteNumber",     "PitchWheel",
                         "ChannelAfterTouch", "ProgramChange",        "ParameterMessage", "PolyphonicAfterTouch",
                         "MidiClockTempo",   "MidiClockTransport"};
  return names[static_cast<int>(info.param)];
}

TEST_P(RetypedSourceValueTest, TheMappingActsAsBeforeAfterTheShownTextIsCommitted) {
  openMappingEditor();
  for (const tessaron::ModeType modeType :
       {tessaron::ModeType::Absolute, tessaron::ModeType::Relative, tessaron::ModeType::Toggle}) {
    for (const int edit : {IDC_EDITOR_MIN_SOURCE_EDIT, IDC_EDITOR_MAX_SOURCE_EDIT}) {
      // Every round gets a new mode, so nothing a previous round stored can carry over. `bound`
      // refers into this mode and must therefore be taken after it is set.
      setMode(modeType);
      const tessaron::Property<double>& bound =
          edit == IDC_EDITOR_MIN_SOURCE_EDIT ? sourceRange().minSourceValue : sourceRange().maxSourceValue;
      const double boundBefore = bound.get();
      // Measured before anything is typed, as the yardstick for the volume after the commit.
      const double actedBefore = volumeAfterOneMessage();
      const std::string shown = shownText(edit);
      const std::string name = std::string(edit == IDC_EDITOR_MIN_SOURCE_EDIT ? "min" : "max") + " of mode " +
                               std::to_string(static_cast<int>(modeType)) + ", shown " + shown;

      ASSERT_TRUE(type(edit, shown)) << name;

      // Exact on purpose: a bound that went through text and back must not drift even by a
      // rounding error.
      EXPECT_EQ(bound.get(), boundBefore) << name;
      EXPECT_EQ(shownText(edit), shown) << name;
      EXPECT_DOUBLE_EQ(volumeAfterOneMessage(), actedBefore) << name;
    }
  }
}

// A further source type needs an entry here, a message in send() and a name in sourceTypeName().
INSTANTIATE_TEST_SUITE_P(
    EverySourceType, RetypedSourceValueTest,
    testing::Values(tessaron::SourceType::CcValue, tessaron::SourceType::NoteVelocity,
                    tessaron::SourceType::NoteNumber, tessaron::SourceType::PitchWheel,
                    tessaron::SourceType::ChannelAfterTouch, tessaron::SourceType::ProgramChange,
                    tessaron::SourceType::ParameterMessage, tessaron::SourceType::PolyphonicAfterTouch,
                    tessaron::SourceType::MidiClockTempo, tessaron::SourceType::MidiClockTransport),
    sourceTypeName);

}  // namespace
