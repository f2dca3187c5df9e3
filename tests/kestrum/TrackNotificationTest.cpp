// How the surface turns REAPER's per-track, send and master notifications into "changed" and "touched" events.
#include <gmock/gmock.h>

#include <functional>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two tracks that the surface knows before a test subscribes. Tests choose the streams they
// record, because ElementsAre compares the whole log and an event from an unrelated stream would
// fail it.
class TrackNotificationTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    one = reaper.addTrack("one");
    two = reaper.addTrack("two");
  }

  // Subscribes to the three values whose touched event depends on automation. Within a pair the
  // changed event comes first, and the expected lists rely on that order.
  void recordTrackEvents() {
    log.record(wrapper().trackVolumeChanged(), "volumeChanged");
    log.record(wrapper().trackVolumeTouched(), "volumeTouched");
    log.record(wrapper().trackPanChanged(), "panChanged");
    log.record(wrapper().trackPanTouched(), "panTouched");
    log.record(wrapper().trackMuteChanged(), "muteChanged");
    log.record(wrapper().trackMuteTouched(), "muteTouched");
  }

  EventLog log;
  MediaTrack* one = nullptr;
  MediaTrack* two = nullptr;
};

// The first 0.5 differs from the volume of a new track and gives both events. The repetition,
// whether it comes through REAPER or straight to the surface, equals the cached value and gives
// neither, and so does a pan of 0.0 on a centred track.
TEST_F(TrackNotificationTest, aValueIsReportedOnlyWhenItDiffersFromTheLastOneKnown) {
  recordTrackEvents();
  reaper.setTrackVolume(one, 0.5);
  reaper.setTrackVolume(one, 0.5);
  surface().SetSurfaceVolume(one, 0.5);
  reaper.setTrackPan(one, 0.0);  // the pan it had
  EXPECT_THAT(log.take(), ElementsAre("volumeChanged one", "volumeTouched one"));
}

TEST_F(TrackNotificationTest, aValueUnderAutomationPlaybackIsChangedButNotTouched) {
  struct Case {
    // Whether the track has an envelope for the value being played. Without one the value counts
    // as touched whatever the mode: mode 2 with override 4 still gives both events.
    bool envelope;
    int trackMode;
    // With an envelope, track mode 0 and override 1 count as automated, while track mode 1 and
    // override 0 do not: the override decides in both directions.
    int globalOverride;
    bool touched;
  };
  // Modes 0 (trim/read off), 3 and 5 count as not automated; an override other than -1 replaces the track's mode.
  const Case cases[] = {
      {false, 1, -1, true}, {true, 0, -1, true},  {true, 1, -1, false}, {true, 2, -1, false},
      {true, 3, -1, true},  {true, 4, -1, false}, {true, 5, -1, true},  {true, 0, 1, false},
      {true, 1, 0, true},   {false, 2, 4, true},
  };
  const struct {
    const char* envelope;
    // The number is the position of the case. It gives values from 0.05 to 0.5 over the ten cases,
    // which stay clear of a new track's volume of 1 and pan of 0, so the value is a change in
    // every case.
    std::function<void(MediaTrack*, int)> play;
    const char* changed;
    const char* touched;
  } values[] = {
      {"Volume", [this](MediaTrack* t, int i) { reaper.playVolumeAutomation(t, 0.05 * (i + 1)); }, "volumeChanged two",
       "volumeTouched two"},
      {"Pan", [this](MediaTrack* t, int i) { reaper.playPanAutomation(t, 0.05 * (i + 1)); }, "panChanged two",
       "panTouched two"},
      {"Mute", [this](MediaTrack* t, int) { reaper.playMuteAutomation(t, true); }, "muteChanged two",
       "muteTouched two"},
  };
  recordTrackEvents();
  for (const auto& value : values) {
    int i = 0;
    for (const Case& c : cases) {
      // A new track per case starts without envelopes and with default values. Mute needs this
      // most: it is played as true each time, and on a track already muted that would be no change
      // and no event.
      reaper.removeTrack(two);
      two = reaper.addTrack("two");
      if (c.envelope) {
        reaper.addEnvelope(two, value.envelope);
      }
      reaper.setAutomationMode(two, c.trackMode);
      // The override belongs to REAPER and not to the track, so it outlives the track of the case
      // before and must be set again, even to -1.
      reaper.setGlobalAutomationOverride(c.globalOverride);
      // Drops whatever the preparation reported, so that the comparison below sees the events of
      // the played value alone.
      log.take();

      value.play(two, i++);

      const std::vector<std::string> expected =
          c.touched ? std::vector<std::string>{value.changed, value.touched} : std::vector<std::string>{value.changed};
      EXPECT_EQ(expected, log.take()) << value.envelope << " envelope " << c.envelope << " mode " << c.trackMode
                                      << " override " << c.globalOverride;
    }
  }
}

TEST_F(TrackNotificationTest, armSoloAndSelectionAreTouchedWheneverTheyChange) {
  log.record(wrapper().trackArmChanged(), "armChanged");
  log.record(wrapper().trackArmTouched(), "armTouched");
  log.record(wrapper().trackSoloChanged(), "soloChanged");
  log.record(wrapper().trackSoloTouched(), "soloTouched");
  log.record(wrapper().trackSelectedChanged(), "selectedChanged");
  log.record(wrapper().trackSelectedTouched(), "selectedTouched");
  // Mode 1 together with a Mute envelope is the setting in which a mute change is not touched.
  // Arm, solo and selection are still reported as touched, so neither mode nor envelope may be
  // consulted for them.
  reaper.setAutomationMode(one, 1);
  reaper.addEnvelope(one, "Mute");

  reaper.setTrackArm(one, true);
  // Repeats the known state and adds nothing to the log: these values, too, are compared with the
  // last one known.
  reaper.setTrackArm(one, true);
  reaper.setTrackSolo(one, true);
  reaper.selectTrack(one, true);

  EXPECT_THAT(log.take(), ElementsAre("armChanged one", "armTouched one", "soloChanged one", "soloTouched one",
                                      "selectedChanged one", "selectedTouched one"));
}

TEST_F(TrackNotificationTest, inputMonitoringAndRecordingInputAreReportedWhenTheyChange) {
  log.record(wrapper().trackInputMonitoringChanged(), "monitoringChanged");
  log.record(wrapper().trackInputChanged(), "inputChanged");

  // A new track monitors in mode 1, so 2 is a change; the repetition after it is not.
  reaper.setInputMonitoring(one, 2);
  reaper.setInputMonitoring(one, 2);
  reaper.setRecordingInput(one, 4096 + (5 << 5));  // REAPER tells nobody; the next notice finds it
  // The mode is still 2, so no monitoring event follows, but on this notification the surface also
  // compares the recording input with the one it knew and finds 4096 + 160 = 4256.
  reaper.setInputMonitoring(one, 2);

  EXPECT_THAT(log.take(), ElementsAre("monitoringChanged one", "inputChanged one"));
}

TEST_F(TrackNotificationTest, settingTheRecordingInputThroughTheWrapperIsReportedAsInputChange) {
  log.record(wrapper().trackInputChanged(), "inputChanged");
  log.record(wrapper().trackInputMonitoringChanged(), "monitoringChanged");
  const Track track(one, nullptr);

  // Unlike a change made inside REAPER, this one is reported without waiting for a monitoring
  // notification. The index is 4096 + 96 + 2 = 4194, and no monitoring event may come with it.
  track.setRecordingInput(*RecordingInput::ofRecInputIndex(4096 + (3 << 5) + 2));

  EXPECT_THAT(log.take(), ElementsAre("inputChanged one"));
}

TEST_F(TrackNotificationTest, sendChangesAreReportedEveryTimeAndTouchedUnlessAutomated) {
  log.record(wrapper().trackSendVolumeChanged(), "sendVolumeChanged");
  log.record(wrapper().trackSendVolumeTouched(), "sendVolumeTouched");
  log.record(wrapper().trackSendPanChanged(), "sendPanChanged");
  log.record(wrapper().trackSendPanTouched(), "sendPanTouched");
  boost::optional<TrackSend> send;
  // Keeps the last send reported, so that its form can be checked below. REAPER's notification
  // names a send by its index, which is why the event carries an index-based send and not one
  // bound to a target.
  wrapper().trackSendVolumeChanged().subscribe([&send](const TrackSend& s) { send = s; });
  reaper.addSend(one, two);

  reaper.setSendVolume(one, 0, 0.5);
  // Sends have no last known value to compare with, so the same 0.5 is reported a second time,
  // unlike a track volume.
  reaper.setSendVolume(one, 0, 0.5);
  reaper.addEnvelope(one, "Send Pan");
  // The envelope and the mode sit on the source track, and they are set after the volume calls so
  // that those still count as touched. With mode 2 and a Send Pan envelope, the pan below is
  // changed but not touched.
  reaper.setAutomationMode(one, 2);
  reaper.setSendPan(one, 0, 0.5);

  EXPECT_THAT(log.take(), ElementsAre("sendVolumeChanged one", "sendVolumeTouched one", "sendVolumeChanged one",
                                      "sendVolumeTouched one", "sendPanChanged one"));
  ASSERT_TRUE(send);
  EXPECT_EQ(0, send->index());
  EXPECT_TRUE(send->isIndexBased());
}

TEST_F(TrackNotificationTest, tempoAndPlayRateAreEachChangedThenTouched) {
  log.record(wrapper().masterTempoChanged(), "tempoChanged");
  log.record(wrapper().masterTempoTouched(), "tempoTouched");
  log.record(wrapper().masterPlayrateChanged(), "playrateChanged");
  log.record(wrapper().masterPlayrateTouched(), "playrateTouched");
  double tempo = 100;
  double playRate = 1.5;

  // Both values come in one notification and are handled one after the other, tempo first. A null
  // pointer, as in the next call, means that this value is not part of the notification.
  reaper.sendExtended(CSURF_EXT_SETBPMANDPLAYRATE, &tempo, &playRate, nullptr);
  EXPECT_THAT(log.take(), ElementsAre("tempoChanged", "tempoTouched", "playrateChanged", "playrateTouched"));

  reaper.sendExtended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &playRate, nullptr);
  EXPECT_THAT(log.take(), ElementsAre("playrateChanged", "playrateTouched"));

  // Tempo is not compared with an earlier value either, so both of REAPER's notifications produce
  // a pair of events.
  SetCurrentBPM(nullptr, 130, false);  // REAPER tells twice
  EXPECT_THAT(log.take(), ElementsAre("tempoChanged", "tempoTouched", "tempoChanged", "tempoTouched"));
}

TEST_F(TrackNotificationTest, notificationsLackingAnArgumentTheyReadAreIgnored) {
  log.record(wrapper().trackInputMonitoringChanged(), "monitoringChanged");
  log.record(wrapper().trackSendVolumeChanged(), "sendVolumeChanged");
  log.record(wrapper().trackSendPanChanged(), "sendPanChanged");
  log.record(wrapper().fxEnabledChanged(), "fxEnabledChanged");
  log.record(wrapper().fxParameterValueChanged(), "fxParameterValueChanged");
  // The send and the effect exist so that a complete notification would have something to refer
  // to; the silence must come from the null argument and not from a missing target.
  reaper.addSend(one, two);
  ASSERT_EQ(0, reaper.addFx(one, "ReaSynth (Cockos)"));
  int zero = 0;
  // Differs from the mode 1 of a new track, so a monitoring notification with nothing missing
  // would be reported.
  int mode = 2;
  double value = 0.5;
  const struct {
    int call;
    void* parm1;
    void* parm2;
    void* parm3;
  } cases[] = {
      {CSURF_EXT_SETINPUTMONITOR, nullptr, &mode, nullptr},   {CSURF_EXT_SETINPUTMONITOR, one, nullptr, nullptr},
      {CSURF_EXT_SETSENDVOLUME, nullptr, &zero, &value},      {CSURF_EXT_SETSENDVOLUME, one, nullptr, &value},
      {CSURF_EXT_SETSENDPAN, one, nullptr, &value},           {CSURF_EXT_SETFXENABLED, one, nullptr, nullptr},
      {CSURF_EXT_SETFXENABLED, nullptr, &zero, nullptr},      {CSURF_EXT_SETFXPARAM, one, nullptr, &value},
      {CSURF_EXT_SETFXPARAM, one, &zero, nullptr},            {CSURF_EXT_SETFXPARAM, nullptr, &zero, &value},
      {CSURF_EXT_SETFXPARAM_RECFX, one, &zero, nullptr},      {CSURF_EXT_SETFXOPEN, one, nullptr, nullptr},
      {CSURF_EXT_SETFXCHANGE, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Handed straight to the surface, since the test needs argument combinations of its own
    // choosing. Answering 0 without reading through the null pointer is part of the expectation.
    EXPECT_EQ(0, surface().Extended(c.call, c.parm1, c.parm2, c.parm3));
  }
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TrackNotificationTest, everyExtendedNotificationAnswersZero) {
  int zero = 0;
  double value = 0.5;
  const int calls[] = {CSURF_EXT_SETINPUTMONITOR,   CSURF_EXT_SETSENDVOLUME,    CSURF_EXT_SETFXPARAM,
                       CSURF_EXT_SETBPMANDPLAYRATE, CSURF_EXT_SETLASTTOUCHEDFX, 0x10004, 0x7FFFFFFF};
  for (int call : calls) {
    // Zero comes back whether or not the surface acts on the call, so callers cannot learn from
    // the answer if a notification was used.
    EXPECT_EQ(0, surface().Extended(call, one, &zero, &value)) << call;
  }
}

}  // namespace
}  // namespace kestrum
