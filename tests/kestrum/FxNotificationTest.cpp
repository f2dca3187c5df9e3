// How the surface finds the FX and parameter that REAPER's FX notifications mean, and when a parameter change
// counts as touched.
#include <gmock/gmock.h>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Offset that turns an index within the input chain into REAPER's FX number: inputChain + 1 is the
// second input FX.
constexpr int inputChain = 0x1000000;

class FxNotificationTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    setUpTrack();
  }

  // Index 0 exists in both chains (synth and phaser), while index 1 exists in the input chain
  // alone (ReaControlMIDI). The tests for the older version depend on this layout. It is separate
  // from SetUp() so that a fixture with another start-up order can reuse it.
  void setUpTrack() {
    track = reaper.addTrack("one");
    reaper.addFx(track, "ReaSynth (Cockos)");
    reaper.addFx(track, "phaser", true);
    reaper.addFx(track, "ReaControlMIDI (Cockos)", true);
    log.record(wrapper().fxParameterValueChanged(), "valueChanged");
    log.record(wrapper().fxParameterTouched(), "touched");
    log.record(wrapper().fxEnabledChanged(), "enabledChanged");
    log.record(wrapper().fxEnabledTouched(), "enabledTouched");
  }

  EventLog log;
  MediaTrack* track = nullptr;
};

TEST_F(FxNotificationTest, aParameterChangeIsTouchedOnlyRightAfterReaperReportsTheLastTouchedFx) {
  boost::optional<FxParameter> changed;
  boost::optional<FxParameter> touched;
  wrapper().fxParameterValueChanged().subscribe([&](const FxParameter& p) { changed = p; });
  wrapper().fxParameterTouched().subscribe([&](const FxParameter& p) { touched = p; });

  // Here the last-touched notice comes before the value change, which uses it up and is therefore
  // also reported as touched.
  reaper.touchFxParameter(track, 0, 3, 0.7);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged VSTi: ReaSynth (Cockos) #3", "touched VSTi: ReaSynth (Cockos) #3"));
  ASSERT_TRUE(changed && touched);
  EXPECT_EQ(*changed, *touched);

  // Setting a value from code sends no last-touched notice, and the earlier one is spent, so both
  // reports count as plain value changes.
  TrackFX_SetParamNormalized(track, 0, 3, 0.2);  // REAPER reports this twice
  EXPECT_THAT(log.take(),
              ElementsAre("valueChanged VSTi: ReaSynth (Cockos) #3", "valueChanged VSTi: ReaSynth (Cockos) #3"));
}

TEST_F(FxNotificationTest, aChangeOfAnUnknownFxLeavesTheLastTouchedNoticePending) {
  reaper.sendExtended(CSURF_EXT_SETLASTTOUCHEDFX, track, nullptr, nullptr);
  // The FX index is in the upper 16 bits and the parameter index in the lower 16: FX 7, parameter
  // 1 gives 458753. The track's normal chain has a single FX, so the lookup fails.
  int unknownFx = (7 << 16) | 1;
  double value = 0.5;
  reaper.sendExtended(CSURF_EXT_SETFXPARAM, track, &unknownFx, &value);
  EXPECT_THAT(log.take(), IsEmpty());

  // FX 0, parameter 1. This change can be resolved, so it takes the last-touched notice that the
  // failed one left pending.
  int knownFx = (0 << 16) | 1;
  reaper.sendExtended(CSURF_EXT_SETFXPARAM, track, &knownFx, &value);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged VSTi: ReaSynth (Cockos) #1", "touched VSTi: ReaSynth (Cockos) #1"));
}

TEST_F(FxNotificationTest, inputFxParametersHaveTheirOwnNotification) {
  // The FX number carries the input chain offset, yet the events must name ReaControlMIDI, which
  // is at index 1 within that chain.
  reaper.touchFxParameter(track, inputChain + 1, 2, 0.25);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged VST: ReaControlMIDI (Cockos) #2",
                                      "touched VST: ReaControlMIDI (Cockos) #2"));
  TrackFX_SetParamNormalized(track, inputChain, 0, 0.25);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged JS: phaser #0", "valueChanged JS: phaser #0"));
}

TEST_F(FxNotificationTest, anEnableChangeIsAlsoATouch) {
  // No last-touched notice is needed for this: unlike a value change, switching an FX on or off is
  // reported as touched every time these tests do it.
  reaper.setFxEnabled(track, inputChain + 1, false);
  EXPECT_THAT(log.take(), ElementsAre("enabledChanged VST: ReaControlMIDI (Cockos)",
                                      "enabledTouched VST: ReaControlMIDI (Cockos)"));
}

// REAPER before 5.95 reports input FX parameter changes like normal ones, with the index within the chain.
class FxNotificationBeforeChainsWereToldTest : public FxNotificationTest {
 protected:
  // The version has to be set before createSingletons(), so this repeats the base set-up in a
  // different order instead of calling it.
  void SetUp() override {
    SimulatedReaper::SetUp();
    reaper.setVersion("5.94");
    createSingletons();
    setUpTrack();
  }
};

TEST_F(FxNotificationBeforeChainsWereToldTest, anIndexOnlyTheInputChainHasMeansTheInputChain) {
  // The notice arrives with index 1 and no hint of the chain. The normal chain ends at index 0, so
  // the input chain is the one that fits.
  TrackFX_SetParamNormalized(track, inputChain + 1, 0, 0.5);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged VST: ReaControlMIDI (Cockos) #0",
                                      "valueChanged VST: ReaControlMIDI (Cockos) #0"));
}

TEST_F(FxNotificationBeforeChainsWereToldTest, atAnIndexBothChainsHaveTheNormalChainsCurrentValueDecides) {
  const double normalValue = TrackFX_GetParamNormalized(track, 0, 0);
  // The value must differ from the synth's current one, or the change would be attributed to the
  // synth. If the synth has 0.5, the phaser gets 0.25, otherwise 0.5.
  TrackFX_SetParamNormalized(track, inputChain, 0, normalValue == 0.5 ? 0.25 : 0.5);
  EXPECT_THAT(log.take(), ElementsAre("valueChanged JS: phaser #0", "valueChanged JS: phaser #0"));

  // A value the normal chain's parameter has already is taken for the normal chain's.
  TrackFX_SetParamNormalized(track, inputChain, 0, normalValue);
  // The phaser was the one changed, but the synth's parameter 0 already has the reported value and
  // so the synth is named. Index and value are not enough to tell the two apart.
  EXPECT_THAT(log.take(),
              ElementsAre("valueChanged VSTi: ReaSynth (Cockos) #0", "valueChanged VSTi: ReaSynth (Cockos) #0"));
}

TEST_F(FxNotificationBeforeChainsWereToldTest, fxNoticesNameTheFxByItsIndexInTheNormalChainWhenInDoubt) {
  // Index 0 exists in both chains and an enable notice has no parameter value to compare, so the
  // normal chain wins. Index 1 in the next call fits the input chain alone.
  reaper.setFxEnabled(track, 0, false);
  reaper.setFxEnabled(track, inputChain + 1, false);
  EXPECT_THAT(log.take(), ElementsAre("enabledChanged VSTi: ReaSynth (Cockos)", "enabledTouched VSTi: ReaSynth (Cockos)",
                                      "enabledChanged VST: ReaControlMIDI (Cockos)",
                                      "enabledTouched VST: ReaControlMIDI (Cockos)"));
}

}  // namespace
}  // namespace kestrum
