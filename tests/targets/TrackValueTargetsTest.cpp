/*
 * Runs the volume, pan, mute, solo, arm and selection targets against a simulated REAPER and
 * checks both directions: what setValue does to the simulated track, and what the target then
 * reads back as a value and as text. SetUp adds a track and announces it as the containing one, so
 * a target from make works on it through This with no further setup. Tests that need a missing
 * track take the announcement back or remove the track. Where several classes share a rule, a
 * table of makers sends each through the same steps.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kestrum/TrackVolume.h"
#include "kestrum/Volume.h"
#include "tessaron/targets/TrackArmTarget.h"
#include "tessaron/targets/TrackMuteTarget.h"
#include "tessaron/targets/TrackPanTarget.h"
#include "tessaron/targets/TrackSelectionTarget.h"
#include "tessaron/targets/TrackSoloTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Track;

// NaN is not above zero, so a switch target has to take it as off.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class TrackValueTargetsTest : public TargetFixture {
 protected:
  void SetUp() override {
    // GoogleTest calls only this override, so the base fixture has to be set up by hand, and
    // before a track is added to it.
    TargetFixture::SetUp();
    own = addTrack("own");
    announceContainingTrack(own);
  }

  // Reads the simulator directly, so a wrong write cannot be hidden by an equally wrong read in
  // the target. The pointer is dereferenced unchecked: call it only while own still exists.
  const sim::SimTrack& ownState() { return *reaper.trackState(own.mediaTrack()); }

  Track own{project, ""};

 public:
  // A new target of the class on the instance's track.
  template <class T>
  std::unique_ptr<T> make() {
    // Has to be public: the maker lambdas call it through a TrackValueTargetsTest reference, and a
    // derived test class may not reach a protected member that way.
    return std::make_unique<T>(containingTrack, project);
  }
};

using TargetMaker = std::function<std::unique_ptr<TrackTarget>(TrackValueTargetsTest&)>;

TEST_F(TrackValueTargetsTest, volumeAndPanAreSetAndReadBack) {
  auto volume = make<TrackVolumeTarget>();
  volume->setValue(kestrum::Volume::ofDb(0).normalizedValue(), false);
  EXPECT_NEAR(1.0, ownState().volume, 1e-9) << "0 dB is REAPER's factor 1";
  volume->setValue(0.3, false);
  EXPECT_NEAR(0.3, volume->getCurrentValue(), 1e-9);

  auto pan = make<TrackPanTarget>();
  // The target's 0 to 1 maps onto REAPER's -1 to 1 as 2 * value - 1: 0.5 gives 0, the center, and
  // 0.75 gives 0.5, halfway to the right.
  const struct {
    double value;
    double reaperPan;
  } pans[] = {{0.5, 0}, {0, -1}, {1, 1}, {0.75, 0.5}};
  for (const auto& c : pans) {
    pan->setValue(c.value, false);
    EXPECT_NEAR(c.reaperPan, ownState().pan, 1e-9) << c.value;
    EXPECT_NEAR(c.value, pan->getCurrentValue(), 1e-9) << c.value;
  }
}

TEST_F(TrackValueTargetsTest, switchTargetsSwitchOnAboveZeroOnly) {
  struct Kind {
    const char* name;
    TargetMaker make;
    std::function<bool(const sim::SimTrack&)> isOn;
  };
  const Kind kinds[] = {
      {"mute", [](TrackValueTargetsTest& t) { return t.make<TrackMuteTarget>(); },
       [](const sim::SimTrack& s) { return s.muted; }},
      {"solo", [](TrackValueTargetsTest& t) { return t.make<TrackSoloTarget>(); },
       [](const sim::SimTrack& s) { return s.solo != 0; }},
      {"arm", [](TrackValueTargetsTest& t) { return t.make<TrackArmTarget>(); },
       [](const sim::SimTrack& s) { return s.armed != 0; }},
      {"selection", [](TrackValueTargetsTest& t) { return t.make<TrackSelectionTarget>(); },
       [](const sim::SimTrack& s) { return s.selected != 0; }},
  };
  // The expected states alternate between on and off, so each set has to change the track and no
  // row can pass on the state left by the row before. The limit is zero itself: 0.0001 switches
  // on, -0.5 switches off.
  const struct {
    double value;
    bool on;
  } values[] = {{1, true}, {0, false}, {0.0001, true}, {-0.5, false}, {0.5, true}, {nan, false}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto target = kind.make(*this);
    EXPECT_EQ(TargetCharacter::Switch, target->getCharacter());
    for (const auto& c : values) {
      target->setValue(c.value, false);
      EXPECT_EQ(c.on, kind.isOn(ownState())) << c.value;
      EXPECT_EQ(c.on ? 1.0 : 0.0, target->getCurrentValue()) << c.value;
      EXPECT_EQ(c.on ? "On" : "Off", target->formatCurrentValue()) << c.value;
    }
    // Formatting follows a different rule from setting: 0.5 reads "Off" here although
    // setValue(0.5) switches on. The current value still reads "On" after that set, because it is
    // read back as 1.0.
    EXPECT_EQ("On", target->formatValue(1.0));
    EXPECT_EQ("Off", target->formatValue(0.5));
    EXPECT_EQ("Off", target->formatValue(0));
  }
}

TEST_F(TrackValueTargetsTest, everyTrackTargetChangesNothingWithoutItsTrack) {
  const TargetMaker makers[] = {
      [](TrackValueTargetsTest& t) { return t.make<TrackVolumeTarget>(); },
      [](TrackValueTargetsTest& t) { return t.make<TrackPanTarget>(); },
      [](TrackValueTargetsTest& t) { return t.make<TrackMuteTarget>(); },
      [](TrackValueTargetsTest& t) { return t.make<TrackSoloTarget>(); },
      [](TrackValueTargetsTest& t) { return t.make<TrackArmTarget>(); },
      [](TrackValueTargetsTest& t) { return t.make<TrackSelectionTarget>(); },
  };
  for (const TargetMaker& make : makers) {
    // The round before left its removed track announced; this round has to start with no
    // containing track at all.
    containingTrack.onNext(boost::none);
    auto target = make(*this);
    SCOPED_TRACE(getTargetTypeLabel(target->getType()));
    reaper.clearCallLog();
    target->setValue(1, false);
    EXPECT_EQ(-1, target->getCurrentValue()) << "unresolvable track";
    EXPECT_EQ("", target->formatCurrentValue());
    EXPECT_FALSE(target->isAvailable());

    // The second half covers the other way to lose a track: the target resolves to one that was
    // announced, but REAPER has since deleted it.
    const Track gone = addTrack("gone");
    announceContainingTrack(gone);
    reaper.removeTrack(gone.mediaTrack());
    EXPECT_NO_THROW(target->setValue(1, false)) << "a track REAPER no longer has";
    EXPECT_NO_THROW(target->setValue(0, false)) << "reported once, and still no throw";
    EXPECT_EQ(-1, target->getCurrentValue());
    EXPECT_EQ("", target->formatCurrentValue());
    EXPECT_FALSE(target->isAvailable());
    // Turning the condition on adds a question about the selection of a track that is gone, which
    // must not throw either.
    target->enableOnlyIfTrackIsSelected.set(true);
    EXPECT_NO_THROW(target->setValue(1, false));
    EXPECT_FALSE(target->isAvailable());
  }
  EXPECT_EQ(0, reaper.callCount("SetMediaTrackInfo_Value") + reaper.callCount("CSurf_OnVolumeChangeEx") +
                   reaper.callCount("CSurf_OnPanChangeEx") + reaper.callCount("CSurf_OnMuteChangeEx"))
      << "nothing reached REAPER's setters";
}

TEST_F(TrackValueTargetsTest, theTrackConditionStopsSetsButNotReadings) {
  auto mute = make<TrackMuteTarget>();
  mute->enableOnlyIfTrackIsSelected.set(true);
  // Muted from REAPER's side, because the target's own setValue is blocked while the track is not
  // selected.
  reaper.setTrackMute(own.mediaTrack(), true);

  mute->setValue(0, false);
  EXPECT_TRUE(ownState().muted);
  // The blocked set leaves the mute at 1, and the target keeps showing it: the condition guards
  // writing, not display.
  EXPECT_EQ(1.0, mute->getCurrentValue());
  EXPECT_EQ("On", mute->formatCurrentValue());

  reaper.selectTrack(own.mediaTrack(), true);
  mute->setValue(0, false);
  EXPECT_FALSE(ownState().muted);
}

TEST_F(TrackValueTargetsTest, selectionIsExclusiveOnlyWhenAskedAndScrollsTheMixerEveryTime) {
  const Track other = addTrack("other");
  auto selection = make<TrackSelectionTarget>();
  reaper.selectTrack(other.mediaTrack(), true);
  // Starts the count for the SetMixerScroll check at the end of the test.
  reaper.clearCallLog();

  selection->setValue(1, false);
  EXPECT_TRUE(own.isSelected());
  EXPECT_TRUE(other.isSelected()) << "not exclusive";
  selection->setValue(0, false);
  EXPECT_FALSE(own.isSelected());
  selection->selectExclusively.set(true);
  selection->setValue(1, false);
  EXPECT_TRUE(own.isSelected());
  EXPECT_FALSE(other.isSelected()) << "exclusive";

  // One scroll for each of the three setValue calls, including the one that deselects the track.
  EXPECT_EQ(3, reaper.callCount("SetMixerScroll"));
}

// On an auto-arm track REAPER ties arming to the selection. The target has to set and read the
// record arm itself and leave the selection alone.
TEST_F(TrackValueTargetsTest, armUsesTheRecordArmAlsoOnAnAutoArmTrack) {
  reaper.setAutoArm(own.mediaTrack(), true);
  auto arm = make<TrackArmTarget>();

  arm->setValue(1, false);
  EXPECT_NE(0, ownState().armed);
  EXPECT_EQ(0, ownState().selected) << "not armed by selecting";
  EXPECT_EQ(1.0, arm->getCurrentValue());
  // Selects the track before disarming it, so a target that read the selection instead of the arm
  // would report 1 here.
  reaper.selectTrack(own.mediaTrack(), true);
  arm->setValue(0, false);
  EXPECT_EQ(0.0, arm->getCurrentValue()) << "the record arm, not the selection";
}

TEST_F(TrackValueTargetsTest, volumeAndPanHaveTheirOwnUnits) {
  auto volume = make<TrackVolumeTarget>();
  EXPECT_TRUE(volume->hasOwnValueFormat());
  EXPECT_EQ("dB", volume->getUnit());
  EXPECT_EQ("-inf", volume->formatValue(0));
  EXPECT_EQ("-inf", volume->formatValueWithoutUnit(0));
  // Taken from Volume instead of written as a number, so the test does not depend on the shape of
  // the volume scale.
  const double minus6 = kestrum::Volume::ofDb(-6).normalizedValue();
  EXPECT_NEAR(minus6, volume->parseValue("-6"), 1e-12);
  EXPECT_EQ("-6.00 dB", volume->formatValue(minus6));
  EXPECT_EQ("-6.00", volume->formatValueWithoutUnit(minus6));
  EXPECT_THROW(volume->parseValue("loud"), std::invalid_argument);
  volume->setValue(minus6, false);
  EXPECT_EQ("-6.00 dB", volume->formatCurrentValue());

  auto pan = make<TrackPanTarget>();
  EXPECT_EQ("", pan->getUnit());
  EXPECT_EQ("center", pan->formatValue(0.5));
  // 0.25 is a pan of 2 * 0.25 - 1 = -0.5, hence 50% to the left. Parsing the same text has to lead
  // back to 0.25.
  EXPECT_EQ("50%L", pan->formatValueWithoutUnit(0.25));
  EXPECT_NEAR(0.25, pan->parseValue("50%L"), 1e-12);
  EXPECT_NEAR(0.5, pan->parseValue("center"), 1e-12);

  auto mute = make<TrackMuteTarget>();
  // Without a format of its own, a target reports the percent unit.
  EXPECT_FALSE(mute->hasOwnValueFormat());
  EXPECT_EQ("%", mute->getUnit());
}

// A label has the target type on its first line and the track on its second. This, Selected and
// the master track stand in angle brackets, while an ordinary track shows its number and name; own
// is the first track, so it reads "1. own".
TEST_F(TrackValueTargetsTest, labelsNameTheTargetAndItsTrack) {
  auto volume = make<TrackVolumeTarget>();
  EXPECT_EQ("Track volume\nTrack <This>", volume->getLabel());
  auto pan = make<TrackPanTarget>();
  pan->virtualTrack.set(makeSelectedVirtualTrack());
  EXPECT_EQ("Track pan\nTrack <Selected>", pan->getLabel());
  auto mute = make<TrackMuteTarget>();
  mute->virtualTrack.set(makeParticularVirtualTrack(masterTrack()));
  EXPECT_EQ("Track mute\nTrack <Master track>", mute->getLabel());
  auto solo = make<TrackSoloTarget>();
  solo->virtualTrack.set(makeParticularVirtualTrack(own));
  EXPECT_EQ("Track solo\nTrack 1. own", solo->getLabel());
  EXPECT_EQ("Track arm\nTrack <This>", make<TrackArmTarget>()->getLabel());
  EXPECT_EQ("Track selection\nTrack <This>", make<TrackSelectionTarget>()->getLabel());
}

TEST_F(TrackValueTargetsTest, parametersComeOnlyFromAStoredTrack) {
  auto volume = make<TrackVolumeTarget>();
  EXPECT_EQ(nullptr, volume->createParameter()) << "This";
  volume->virtualTrack.set(makeSelectedVirtualTrack());
  // With own selected the setting does resolve to a track, so the null result comes from the kind
  // of setting and not from a missing track.
  reaper.selectTrack(own.mediaTrack(), true);
  EXPECT_EQ(nullptr, volume->createParameter()) << "Selected";
  volume->virtualTrack.set(makeParticularVirtualTrack(masterTrack()));
  const std::unique_ptr<kestrum::Parameter> parameter = volume->createParameter();
  ASSERT_NE(nullptr, parameter);
  EXPECT_TRUE(*parameter == kestrum::TrackVolume(masterTrack()));

  auto solo = make<TrackSoloTarget>();
  solo->virtualTrack.set(makeParticularVirtualTrack(own));
  EXPECT_EQ(kestrum::ParameterType::TrackSolo, solo->createParameter()->parameterType());
}

TEST_F(TrackValueTargetsTest, selectionJsonAlwaysHoldsTheExclusiveFlagAndEqualityIgnoresIt) {
  auto selection = make<TrackSelectionTarget>();
  selection->selectExclusively.set(true);
  picojson::object json = selection->toJson();
  EXPECT_TRUE(json["selectExclusively"].get<bool>());

  auto readBack = make<TrackSelectionTarget>();
  readBack->updateFromJson(json, project);
  EXPECT_TRUE(readBack->selectExclusively.get());
  // readBack already has the flag on from the first update, so treating the absent key as false
  // would show up here.
  json.erase("selectExclusively");
  readBack->updateFromJson(json, project);
  EXPECT_TRUE(readBack->selectExclusively.get()) << "an absent key keeps the setting";
  // A value of the wrong JSON type is an error, unlike an absent key.
  json["selectExclusively"] = picojson::value("yes");
  EXPECT_THROW(readBack->updateFromJson(json, project), std::runtime_error);

  // The new target has the flag off, its default, and is still equal. The clone on the next line
  // has to keep the flag, although equality would not notice its loss.
  EXPECT_TRUE(selection->equals(*make<TrackSelectionTarget>()));
  EXPECT_TRUE(static_cast<TrackSelectionTarget&>(*selection->clone()).selectExclusively.get());
}

TEST_F(TrackValueTargetsTest, valueChangesOfOtherTracksAreFilteredOut) {
  const Track other = addTrack("other");
  auto volume = make<TrackVolumeTarget>();
  auto solo = make<TrackSoloTarget>();
  // Counts the unfiltered volume reports, to tell "filtered out by the target" from "never
  // reported".
  ItemCounter volumeReports(kestrum::Reaper::instance().trackVolumeChanged());
  ItemCounter volumeChanges(volume->valueChanged());
  ItemCounter soloChanges(solo->valueChanged());

  reaper.setTrackVolume(other.mediaTrack(), 0.5);
  SKIP_UNLESS_REPORTED(volumeReports.count);
  reaper.setTrackSolo(other.mediaTrack(), true);
  EXPECT_EQ(0u, volumeChanges.count);
  EXPECT_EQ(0u, soloChanges.count);

  // The same changes on the targets' own track must come through, exactly once each.
  reaper.setTrackVolume(own.mediaTrack(), 0.5);
  reaper.setTrackSolo(own.mediaTrack(), true);
  EXPECT_EQ(1u, volumeChanges.count);
  EXPECT_EQ(1u, soloChanges.count);
}

TEST_F(TrackValueTargetsTest, aValueStreamOutlivingItsTargetStaysSilent) {
  auto pan = make<TrackPanTarget>();
  ItemCounter panReports(kestrum::Reaper::instance().trackPanChanged());
  ItemCounter panChanges(pan->valueChanged());
  // Destroys the target while panChanges is still subscribed to its stream. The change below is
  // made on own, the track the target followed, so the silence is not just the filter for other
  // tracks.
  pan.reset();

  reaper.setTrackPan(own.mediaTrack(), 0.5);
  SKIP_UNLESS_REPORTED(panReports.count);
  EXPECT_EQ(0u, panChanges.count);
}

}  // namespace
}  // namespace tessaron
