/*
 * Checks the volume and pan targets of track sends. The containing track own gets two sends, index
 * 0 to Bus and index 1 to Reverb, and a new target resolves to own because its virtual track
 * starts as This. Tests set values through a target and look at the simulator's send state, or
 * change the project and look at what the target answers. A send or track that cannot be resolved
 * has to show as a plain "no value", not as an exception.
 */
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "kestrum/TrackSendVolume.h"
#include "kestrum/Volume.h"
#include "tessaron/targets/TrackSendPanTarget.h"
#include "tessaron/targets/TrackSendVolumeTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Track;

class TrackSendTargetsTest : public TargetFixture {
 protected:
  // The base SetUp must run first, since it creates the project that addTrack needs. The order of
  // the two addSend calls fixes the send indexes the tests rely on.
  void SetUp() override {
    TargetFixture::SetUp();
    own = addTrack("own");
    bus = addTrack("Bus");
    reverb = addTrack("Reverb");
    reaper.addSend(own.mediaTrack(), bus.mediaTrack());
    reaper.addSend(own.mediaTrack(), reverb.mediaTrack());
    announceContainingTrack(own);
  }

  template <class T>
  std::unique_ptr<T> onSend(int index) {
    // The index is set without any check, so tests can also ask for sends that do not exist.
    auto target = std::make_unique<T>(containingTrack, project);
    target->sendIndex.set(index);
    return target;
  }

  // Reads the simulator directly, so a set can be verified without going through the target's own
  // getter.
  const sim::SimSend& sendState(int index) { return reaper.trackState(own.mediaTrack())->sends.at(index); }

  // Placeholders until SetUp assigns the real tracks: the project is still null when these members
  // are initialized.
  Track own{project, ""};
  Track bus{project, ""};
  Track reverb{project, ""};
};

TEST_F(TrackSendTargetsTest, volumeAndPanOfTheChosenSendAreSetAndReadBack) {
  auto volume = onSend<TrackSendVolumeTarget>(1);
  // 0 dB is a linear gain of 1.0, which is what the simulator stores.
  volume->setValue(kestrum::Volume::ofDb(0).normalizedValue(), false);
  EXPECT_NEAR(1.0, sendState(1).volume, 1e-9);
  volume->setValue(0.25, false);
  EXPECT_NEAR(0.25, volume->getCurrentValue(), 1e-9);
  EXPECT_NEAR(1.0, sendState(0).volume, 1e-9) << "the other send is untouched";

  auto pan = onSend<TrackSendPanTarget>(0);
  // Normalized 0 is the left end, pan -1, shown as 100%L.
  pan->setValue(0, false);
  EXPECT_NEAR(-1, sendState(0).pan, 1e-9);
  EXPECT_NEAR(0, pan->getCurrentValue(), 1e-9);
  EXPECT_EQ("100%L", pan->formatCurrentValue());
  EXPECT_EQ("", pan->getUnit());
  EXPECT_EQ("dB", volume->getUnit());
  EXPECT_EQ("-6.00", volume->formatValueWithoutUnit(volume->parseValue("-6")));
  EXPECT_THROW(volume->parseValue("x"), std::invalid_argument);
}

TEST_F(TrackSendTargetsTest, aSendThatIsNotThereGivesNoValueAndTakesNone) {
  // No choice, one past the two existing sends, and a negative number other than -1; all three
  // must behave alike.
  const int indexes[] = {-1, 2, -7};
  for (const int index : indexes) {
    SCOPED_TRACE(index);
    auto volume = onSend<TrackSendVolumeTarget>(index);
    // Clears the log so that the count below covers just this setValue.
    reaper.clearCallLog();
    volume->setValue(0.1, false);
    EXPECT_EQ(0, reaper.callCount("CSurf_OnSendVolumeChange"));
    EXPECT_EQ(-1, volume->getCurrentValue()) << "no feedback for a missing send";
    EXPECT_EQ("", volume->formatCurrentValue());
    EXPECT_EQ(nullptr, volume->createParameter());
    EXPECT_TRUE(volume->isAvailable()) << "the track resolves";
  }
  // Taking back the announced track leaves This with nothing to resolve to, which must read as -1
  // just like an absent send.
  containingTrack.onNext(boost::none);
  EXPECT_EQ(-1, onSend<TrackSendPanTarget>(0)->getCurrentValue()) << "unresolvable track";
}

TEST_F(TrackSendTargetsTest, aGoneTrackNeverThrows) {
  auto volume = onSend<TrackSendVolumeTarget>(0);
  volume->enableOnlyIfTrackIsSelected.set(true);
  reaper.removeTrack(own.mediaTrack());
  EXPECT_NO_THROW(volume->setValue(0.5, false));
  EXPECT_EQ(-1, volume->getCurrentValue());
  EXPECT_FALSE(volume->isAvailable());
  // The track part names the kind of virtual track and so survives the removal, while the send's
  // name needs the real track and falls back to a dash.
  EXPECT_EQ("Track send volume\nTrack <This>\nSend -", volume->getLabel());
}

TEST_F(TrackSendTargetsTest, theTrackConditionStopsSets) {
  auto volume = onSend<TrackSendVolumeTarget>(0);
  volume->enableOnlyIfTrackIsSelected.set(true);
  // own is not selected yet, so this set is dropped and the gain stays at 1.0. The same call takes
  // effect after the selection.
  volume->setValue(0.1, false);
  EXPECT_NEAR(1.0, sendState(0).volume, 1e-9);
  reaper.selectTrack(own.mediaTrack(), true);
  volume->setValue(0.1, false);
  EXPECT_NEAR(0.1, volume->getCurrentValue(), 1e-9);
}

TEST_F(TrackSendTargetsTest, labelsNameTheSendByItsReceivingTrack) {
  EXPECT_EQ("Track send volume\nTrack <This>\nSend Reverb", onSend<TrackSendVolumeTarget>(1)->getLabel());
  EXPECT_EQ("Track send pan\nTrack <This>\nSend -", onSend<TrackSendPanTarget>(-1)->getLabel());
}

TEST_F(TrackSendTargetsTest, parametersComeFromTheResolvedSendAlsoForSelected) {
  auto volume = onSend<TrackSendVolumeTarget>(1);
  volume->virtualTrack.set(makeSelectedVirtualTrack());
  EXPECT_EQ(nullptr, volume->createParameter()) << "nothing selected";
  // Selected is resolved on each call: the same target that gave null above now finds own, without
  // being told of the change.
  reaper.selectTrack(own.mediaTrack(), true);
  const std::unique_ptr<kestrum::Parameter> parameter = volume->createParameter();
  ASSERT_NE(nullptr, parameter);
  EXPECT_TRUE(*parameter == kestrum::TrackSendVolume(own.indexBasedSend(1)));
}

TEST_F(TrackSendTargetsTest, equalityAndClonesKeepTheSendIndex) {
  auto first = onSend<TrackSendPanTarget>(0);
  EXPECT_FALSE(first->equals(*onSend<TrackSendPanTarget>(1)));
  // Same track and same index, but another class, is enough to be unequal.
  EXPECT_FALSE(first->equals(*onSend<TrackSendVolumeTarget>(0)));
  EXPECT_TRUE(first->equals(*first->clone()));
  EXPECT_EQ(0, static_cast<TrackSendPanTarget&>(*first->clone()).sendIndex.get());
}

TEST_F(TrackSendTargetsTest, setTrackSendChoosesTrackAndIndex) {
  auto volume = onSend<TrackSendVolumeTarget>(-1);
  volume->setTrackSend(bus.addSendTo(reverb));
  EXPECT_EQ(makeParticularVirtualTrack(bus), volume->virtualTrack.get());
  // bus had no sends before, so its new one gets index 0. Starting from -1 shows that the index
  // was really set.
  EXPECT_EQ(0, volume->sendIndex.get());
}

TEST_F(TrackSendTargetsTest, sendIndexJsonIsWrittenWhenChosenAndCheckedWhenRead) {
  auto volume = onSend<TrackSendVolumeTarget>(-1);
  EXPECT_EQ(0u, volume->toJson().count("sendIndex"));
  volume->sendIndex.set(1);
  picojson::object json = volume->toJson();
  EXPECT_EQ(1, json["sendIndex"].get<double>());
  auto readBack = onSend<TrackSendVolumeTarget>(-1);
  readBack->updateFromJson(json, project);
  EXPECT_EQ(1, readBack->sendIndex.get());
  json["sendIndex"] = picojson::value(-5.0);
  // The bad index is rejected before anything is stored, so the 1 read earlier is still there
  // afterwards.
  EXPECT_THROW(readBack->updateFromJson(json, project), std::runtime_error);
  EXPECT_EQ(1, readBack->sendIndex.get());
}

TEST_F(TrackSendTargetsTest, changesOfOtherSendsAreFilteredOut) {
  auto volume = onSend<TrackSendVolumeTarget>(1);
  ItemCounter reports(kestrum::Reaper::instance().trackSendVolumeChanged());
  ItemCounter changes(volume->valueChanged());
  reaper.setSendVolume(own.mediaTrack(), 0, 0.5);
  // This must come before the zero check, which would otherwise pass merely because no report
  // arrived at all.
  SKIP_UNLESS_REPORTED(reports.count);
  EXPECT_EQ(0u, changes.count);
  reaper.setSendVolume(own.mediaTrack(), 1, 0.5);
  EXPECT_EQ(1u, changes.count);
}

}  // namespace
}  // namespace tessaron
