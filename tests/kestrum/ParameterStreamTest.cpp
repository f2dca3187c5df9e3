// The merged parameter streams from which targets are learned: which changes appear on them, as which objects.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/ParameterType.h"
#include "kestrum/Reaper.h"
#include "kestrum/TrackArm.h"
#include "kestrum/TrackVolume.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ParameterPointer = std::shared_ptr<Parameter>;

class ParameterStreamTest : public WrapperSingletons {
 protected:
  // The track is added before the subscriptions, so nothing reported during its creation can reach
  // the two lists. The returned subscriptions are not kept, and delivery goes on without them:
  // only an explicit unsubscribe ends it in these tests.
  void SetUp() override {
    WrapperSingletons::SetUp();
    track = reaper.addTrack("one");
    wrapper().parameterTouched().subscribe([this](const ParameterPointer& p) { touched.push_back(p); });
    wrapper().parameterValueChanged().subscribe([this](const ParameterPointer& p) { changed.push_back(p); });
  }

  // Reduces the received objects to their types in order of arrival, so that one comparison covers
  // content, order and count.
  static std::vector<ParameterType> typesOf(const std::vector<ParameterPointer>& parameters) {
    std::vector<ParameterType> types;
    for (const ParameterPointer& p : parameters) {
      types.push_back(p->parameterType());
    }
    return types;
  }

  MediaTrack* track = nullptr;
  // Both lists keep shared ownership, so the parameters outlive the notification that delivered
  // them and can be inspected afterwards.
  std::vector<ParameterPointer> touched;
  std::vector<ParameterPointer> changed;
};

TEST_F(ParameterStreamTest, eachSubscriberOwnsObjectsOfItsOwnForTheSameChange) {
  std::vector<ParameterPointer> alsoTouched;
  wrapper().parameterTouched().subscribe([&](const ParameterPointer& p) { alsoTouched.push_back(p); });

  reaper.setTrackVolume(track, 0.5);

  ASSERT_EQ(1u, touched.size());
  ASSERT_EQ(1u, changed.size());
  ASSERT_EQ(1u, alsoTouched.size());
  // This and the next check compare the pointers, so they demand separate objects. The checks on
  // the dereferenced parameters below demand equal content.
  EXPECT_NE(touched[0], alsoTouched[0]);
  EXPECT_NE(touched[0], changed[0]);
  EXPECT_EQ(1, touched[0].use_count());  // nobody but the receiver keeps it
  EXPECT_EQ(*touched[0], *alsoTouched[0]);
  EXPECT_EQ(*touched[0], TrackVolume(Track(track, nullptr)));
}

TEST_F(ParameterStreamTest, aChangeUnderAutomationPlaybackIsNotTouched) {
  // The envelope and the automation mode are in place before the value is played. The change then
  // counts as a changed value but not as a touch.
  reaper.addEnvelope(track, "Volume");
  reaper.setAutomationMode(track, 4);
  reaper.playVolumeAutomation(track, 0.5);
  EXPECT_THAT(typesOf(changed), ElementsAre(ParameterType::TrackVolume));
  EXPECT_THAT(touched, IsEmpty());
}

TEST_F(ParameterStreamTest, eachKindOfChangeYieldsItsOwnParameterOnBothStreams) {
  MediaTrack* other = reaper.addTrack("two");
  reaper.addSend(track, other);
  reaper.addFx(track, "ReaSynth (Cockos)");
  // Drops whatever the setup above reported, so that index 0 belongs to the arm change below.
  touched.clear();
  changed.clear();

  reaper.setTrackArm(track, true);
  reaper.setTrackPan(track, 0.5);
  reaper.setTrackMute(track, true);
  reaper.setTrackSolo(track, true);
  reaper.selectTrack(track, true);
  reaper.setSendVolume(track, 0, 0.5);
  reaper.setSendPan(track, 0, 0.5);
  reaper.setFxEnabled(track, 0, false);
  reaper.touchFxParameter(track, 0, 1, 0.5);
  double tempo = 90;
  double playRate = 1.25;
  // One call carries both values and yields two parameters, tempo first. The ten calls from
  // setTrackArm on therefore give eleven entries.
  reaper.sendExtended(CSURF_EXT_SETBPMANDPLAYRATE, &tempo, &playRate, nullptr);

  const std::vector<ParameterType> expected = {
      ParameterType::TrackArm,       ParameterType::TrackPan,        ParameterType::TrackMute,
      ParameterType::TrackSolo,      ParameterType::TrackSelection,  ParameterType::TrackSendVolume,
      ParameterType::TrackSendPan,   ParameterType::FxEnable,        ParameterType::FxParameter,
      ParameterType::MasterTempo,    ParameterType::MasterPlayrate,
  };
  EXPECT_EQ(expected, typesOf(touched));
  EXPECT_EQ(expected, typesOf(changed));
  // The type alone does not tell which track was reported, so the first entry is also compared as
  // a whole parameter.
  EXPECT_EQ(*touched[0], TrackArm(Track(track, nullptr)));
}

TEST_F(ParameterStreamTest, renamesMonitoringAndFxWindowsYieldNothing) {
  reaper.addFx(track, "ReaSynth (Cockos)");
  // The first FX is only there so that the focus and close calls have a target, and its own
  // reports are discarded. The FX added at the end comes after the clearing, so it is part of what
  // must yield nothing.
  touched.clear();
  changed.clear();
  reaper.renameTrack(track, "renamed");
  reaper.setInputMonitoring(track, 1);
  reaper.focusFx(track, 0);
  reaper.closeFxWindow(track, 0);
  reaper.addFx(track, "phaser");
  EXPECT_THAT(touched, IsEmpty());
  EXPECT_THAT(changed, IsEmpty());
}

TEST_F(ParameterStreamTest, unsubscribingEndsTheDelivery) {
  std::vector<ParameterPointer> received;
  rx::Subscription subscription =
      wrapper().parameterValueChanged().subscribe([&](const ParameterPointer& p) { received.push_back(p); });
  // Unsubscribing comes before the volume change, so even a single delivered value would show up
  // in the list.
  subscription.unsubscribe();
  reaper.setTrackVolume(track, 0.5);
  EXPECT_THAT(received, IsEmpty());
}

}  // namespace
}  // namespace kestrum
