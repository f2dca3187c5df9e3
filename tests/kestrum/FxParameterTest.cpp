/*
 * Checks what an FX parameter reports about itself: availability, name, kind, step size, value
 * texts and equality. Each test puts FX on the one track made in SetUp() through add() and then
 * takes parameters from them by index. Values are written to the simulated REAPER and read back
 * from it, so its models decide the expected numbers. A parameter is identified by its FX and its
 * index, and it is available as long as both exist.
 */
#include "kestrum/FxParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/rx/rx.h"
#include "kestrum/FxChain.h"
#include "kestrum/Project.h"
#include "kestrum/TrackVolume.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

// The stock plug-ins' names, values and texts below come from the simulated REAPER's models of them.
class FxParameterTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = Project(reaper.currentProject()).addTrack();
  }

  // The name must be one that the simulated REAPER knows, because the returned optional is
  // dereferenced at once.
  Fx add(const std::string& name, bool isInput = false) const {
    return *FxChain(*track, isInput).addFxByOriginalName(name);
  }

  boost::optional<Track> track;
};

TEST_F(FxParameterTest, stockModel_reaControlMidiPitchWheelAtItsDefault) {
  const Fx midi = add("ReaControlMIDI (Cockos)");
  const FxParameter pitch = midi.parameterByIndex(5);

  EXPECT_TRUE(pitch.isAvailable());
  EXPECT_EQ("Pitch Wheel", pitch.name());
  EXPECT_EQ(5, pitch.index());
  EXPECT_EQ(FxParameterCharacter::Continuous, pitch.character());
  EXPECT_EQ(0.5, pitch.normalizedValue());
  EXPECT_EQ(0.5, pitch.reaperValue());
  EXPECT_EQ("0", pitch.formattedValue());
  EXPECT_EQ("0", pitch.formatNormalizedValue(0.5));
  // A step size of -1 means that the parameter has none, which goes with the Continuous character
  // above.
  EXPECT_EQ(-1, pitch.stepSize());
  EXPECT_EQ(ParameterType::FxParameter, pitch.parameterType());
  EXPECT_TRUE(pitch.isTrackParameter());
  EXPECT_EQ(*track, pitch.track());
  EXPECT_EQ(midi, pitch.fx());
  // The cast makes this a comparison through the base class, so a clone held as a plain Parameter
  // must still equal the original.
  EXPECT_EQ(static_cast<const Parameter&>(pitch), *pitch.clone());

  const FxParameter::ValueRange range = pitch.valueRange();
  EXPECT_EQ(0.0, range.min);
  EXPECT_EQ(0.5, range.mid);
  EXPECT_EQ(1.0, range.max);
}

// ReaControlMIDI has 17 parameters, so 16 is its last valid index. The phaser has 7, so 6 is its
// last. Asking for a parameter beyond the end is allowed and gives an object that says it is
// unavailable.
TEST_F(FxParameterTest, availabilityEndsAtTheParameterCount) {
  const Fx midi = add("ReaControlMIDI (Cockos)");
  EXPECT_TRUE(midi.parameterByIndex(15).isAvailable());
  EXPECT_TRUE(midi.parameterByIndex(16).isAvailable());
  EXPECT_FALSE(midi.parameterByIndex(17).isAvailable());
  const Fx phaser = add("phaser");
  EXPECT_TRUE(phaser.parameterByIndex(6).isAvailable());
  EXPECT_FALSE(phaser.parameterByIndex(7).isAvailable());

  // From here on the handle refers to a missing FX. isAvailable() must answer false, whereas
  // reading a property such as the name throws.
  FxChain(*track, false).removeFx(midi);
  EXPECT_FALSE(midi.parameterByIndex(0).isAvailable()) << "a missing FX makes it unavailable without throwing";
  try {
    midi.parameterByIndex(0).name();
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ("FX not loadable", error.what());
  }
}

TEST_F(FxParameterTest, stockModel_reaSynthVolumeIsStoredAsFloatAndFormattedTwoWays) {
  for (const bool isInput : {false, true}) {
    const FxParameter volume = add("ReaSynth (Cockos)", isInput).parameterByIndex(5);
    volume.setNormalizedValue(0.3);
    // 0.3 has no exact float form. Stored as a float and widened to double again it becomes
    // 0.30000001192092896, which is why an exact comparison works here and one with 0.3 would
    // fail.
    EXPECT_EQ(0.30000001192092896, volume.normalizedValue()) << isInput;
    EXPECT_EQ(0.30000001192092896, volume.reaperValue());
    // The text of the current value comes without a unit, while formatting a given value adds "
    // dB".
    EXPECT_EQ("-4.44", volume.formattedValue());
    EXPECT_EQ("-4.44 dB", volume.formatNormalizedValue(volume.normalizedValue()));
  }
}

TEST_F(FxParameterTest, stockModel_charactersAndStepSizes) {
  const Fx test = add("Stand-in Test FX");
  const Fx phaser = add("phaser");
  // Expected step sizes are fractions of the whole range, not plug-in units: a step of 1 in 0..10
  // is 1/10, a step of 0.1 in -1..1 is 0.1/2 = 0.05, and a step of 1 in 1..12 is 1/11.
  const struct {
    FxParameter parameter;
    FxParameterCharacter character;
    double stepSize;
  } cases[] = {
      {test.parameterByIndex(0), FxParameterCharacter::Toggle, 1.0},      // toggle, whatever its step values
      {test.parameterByIndex(1), FxParameterCharacter::Discrete, 0.1},    // 0..10 in steps of 1
      {test.parameterByIndex(2), FxParameterCharacter::Continuous, -1},   // no step sizes
      {test.parameterByIndex(3), FxParameterCharacter::Discrete, 0.05},   // -1..1 in steps of 0.1
      {phaser.parameterByIndex(3), FxParameterCharacter::Discrete, 1.0 / 11},  // 1..12 in steps of 1
      {phaser.parameterByIndex(6), FxParameterCharacter::Toggle, 1.0},
      {test.parameterByIndex(9), FxParameterCharacter::Continuous, -1},   // no such parameter: REAPER says no
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.character, c.parameter.character()) << c.parameter.fx().name() << " " << c.parameter.index();
    // Step sizes result from divisions, so they are compared with a tolerance of a few rounding
    // units.
    EXPECT_DOUBLE_EQ(c.stepSize, c.parameter.stepSize()) << c.parameter.fx().name() << " " << c.parameter.index();
  }
}

TEST_F(FxParameterTest, equalByFxAndIndex) {
  const Fx midi = add("ReaControlMIDI (Cockos)");
  const Fx synth = add("ReaSynth (Cockos)");
  const FxChain chain(*track, false);
  // The right-hand FX knows its index but no GUID, so equality has to rest on the position:
  // ReaControlMIDI was added first and is at index 0.
  EXPECT_EQ(midi.parameterByIndex(5), chain.fxByIndexUnchecked(0).parameterByIndex(5));
  EXPECT_EQ(midi.parameterByIndex(5), chain.fxByGuid(midi.guid()).parameterByIndex(5));
  EXPECT_NE(midi.parameterByIndex(5), midi.parameterByIndex(4));
  EXPECT_NE(midi.parameterByIndex(5), synth.parameterByIndex(5));
}

TEST_F(FxParameterTest, parametersOfAnFxAreEmittedInOrder) {
  const Fx phaser = add("phaser");
  std::vector<int> indexes;
  // The comparison follows straight after subscribe(), so all indexes must have been emitted by
  // the time it returns.
  phaser.parameters().subscribe([&](const FxParameter& p) { indexes.push_back(p.index()); });
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), indexes);
}

}  // namespace
}  // namespace kestrum
