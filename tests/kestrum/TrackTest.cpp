/*
 * Checks tracks as handles on REAPER's tracks: how they are found by GUID, what happens once the
 * track or its project is gone, and how settings and the chunk are read and written. A handle made
 * from a GUID is resolved on first use and stays bound to that track from then on. The simulated
 * REAPER counts calls and misuses, which lets the tests prove that a dead pointer never reached it
 * and that costly chunk access happens no more often than needed.
 */
#include "kestrum/Track.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "kestrum/FxChain.h"
#include "kestrum/MidiRecordingInput.h"
#include "kestrum/Project.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

class TrackTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    project = Project(reaper.currentProject());
  }

  Project project{nullptr};

  // Turns a logic error into its text, so that tests can tell a track that could not be found from
  // one that was found and has gone. Other exceptions pass through.
  static std::string messageOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "no exception";
  }

  // The count runs on from the start of the test, so callers note it before the step they examine
  // and compare the difference; misuses works the same way.
  int calls(const std::string& function) { return reaper.callCount(function); }

  int misuses() { return static_cast<int>(reaper.misuses().size()); }
};

TEST_F(TrackTest, aGuidBasedTrackResolvesToTheTrackWithThatGuid) {
  const Track first = project.addTrack();
  const Track second = project.addTrack();

  const Track byGuid = project.trackByGuid(second.guid());
  // Must come before isAvailable, which loads the track: the comparison has to work on the GUID
  // alone.
  EXPECT_EQ(second, byGuid) << "equal by GUID before it is loaded";
  EXPECT_TRUE(byGuid.isAvailable());
  EXPECT_EQ(second.mediaTrack(), byGuid.mediaTrack());
  EXPECT_NE(first, byGuid);
  EXPECT_EQ(byGuid.guid(), Track::getMediaTrackGuid(byGuid.mediaTrack()));
  // 32 hexadecimal digits and 4 hyphens, so without the braces REAPER puts around a GUID.
  EXPECT_EQ(36u, byGuid.guid().size());
}

TEST_F(TrackTest, aGuidWithoutTrackIsUnavailableAndNotLoadable) {
  // The project is not empty, so a lookup that fell back on some existing track would be noticed.
  project.addTrack();
  for (const std::string guid : {"no GUID at all", "00000000-0000-0000-0000-000000000000", ""}) {
    const Track track = project.trackByGuid(guid);
    EXPECT_FALSE(track.isAvailable()) << guid;
    EXPECT_EQ("Track not loadable", messageOf([&] { track.name(); })) << guid;
  }
}

TEST_F(TrackTest, aLoadedGuidBasedTrackStaysBoundToItsRemovedTrack) {
  const Track track = project.addTrack();
  const std::string guid = track.guid();
  const Track byGuid = project.trackByGuid(guid);
  // More than a check: this call loads the track and binds the handle to it. That is why the
  // message after the removal is about a track not available and not about one not loadable.
  ASSERT_TRUE(byGuid.isAvailable());

  project.removeTrack(track);

  EXPECT_FALSE(byGuid.isAvailable());
  EXPECT_EQ("Track not available", messageOf([&] { byGuid.name(); }));
}

TEST_F(TrackTest, aGuidBasedTrackOfAClosedProjectIsUnavailableWithoutThrowing) {
  const Project closing(reaper.openProjectTab());
  const std::string guid = closing.addTrack().guid();
  // Left unresolved on purpose until the project is closed, while its twin is resolved before.
  // Asking either for availability must answer false, but using the unresolved one reports the
  // missing project, which is checked before the track.
  const Track unloaded = closing.trackByGuid(guid);
  const Track loaded = closing.trackByGuid(guid);
  ASSERT_TRUE(loaded.isAvailable());

  reaper.closeProjectTab(closing.index());

  EXPECT_FALSE(unloaded.isAvailable());
  EXPECT_FALSE(loaded.isAvailable());
  EXPECT_EQ("Project not available", messageOf([&] { unloaded.name(); }));
}

TEST_F(TrackTest, aGoneTrackIsNoMasterTrackWithoutReaperSeeingItsDeadPointerButHasNoIndex) {
  const Track track = project.addTrack();
  project.removeTrack(track);
  // Passing a removed track's pointer to REAPER would raise this count. isMasterTrack has a
  // sensible answer for a gone track and gives false; index has none and throws, in both cases
  // before REAPER is asked.
  const int misusesBefore = misuses();

  EXPECT_FALSE(track.isMasterTrack());
  EXPECT_EQ(misusesBefore, misuses());
  EXPECT_EQ("Track not available", messageOf([&] { track.index(); }));
  EXPECT_EQ(misusesBefore, misuses());
}

TEST_F(TrackTest, theMasterTrackIsNamedAndNumberedAsSuch) {
  const Track master = project.masterTrack();
  EXPECT_TRUE(master.isMasterTrack());
  // Ordinary tracks count from 0, so -1 cannot be mistaken for one of them.
  EXPECT_EQ(-1, master.index());
  EXPECT_EQ("<Master track>", master.name());
  EXPECT_EQ(project, master.project());
  EXPECT_EQ(master, master.scrollMixer());
  EXPECT_FALSE(project.addTrack().isMasterTrack());
}

TEST_F(TrackTest, aNewTrackHasReapersDefaultsAndTakesNewSettings) {
  const Track track = project.addTrack();
  EXPECT_EQ("", track.name());
  EXPECT_EQ(0, track.automationMode());
  EXPECT_EQ(1, track.inputMonitoringMode());
  EXPECT_FALSE(track.isSelected());
  EXPECT_FALSE(track.isArmed(false));
  EXPECT_FALSE(track.hasAutoArmEnabled());
  EXPECT_FALSE(track.isMuted());
  EXPECT_FALSE(track.isSolo());
  EXPECT_EQ(project, track.project());

  track.setName("Foo Bla");
  // The default is 1, so reading back 2 shows that the setting was written.
  track.setInputMonitoringMode(2);
  track.mute();
  track.solo();
  EXPECT_EQ("Foo Bla", track.name());
  EXPECT_EQ(2, track.inputMonitoringMode());
  EXPECT_TRUE(track.isMuted());
  EXPECT_TRUE(track.isSolo());
  track.unmute();
  track.unsolo();
  EXPECT_FALSE(track.isMuted());
  EXPECT_FALSE(track.isSolo());
}

TEST_F(TrackTest, theGlobalAutomationOverrideWinsOverTheTracksOwnMode) {
  const Track track = project.addTrack();
  EXPECT_EQ(0, track.effectiveAutomationMode());
  // The track's own mode stays at 0; the effective mode is the override for as long as one is set.
  reaper.setGlobalAutomationOverride(4);
  EXPECT_EQ(4, track.effectiveAutomationMode());
}

TEST_F(TrackTest, volumeRoundTripWithSimulatedFaderCurveIsNotExact) {
  const Track track = project.addTrack();
  EXPECT_DOUBLE_EQ(0.716, track.volume().normalizedValue());
  EXPECT_DOUBLE_EQ(1.0, track.volume().reaperValue());

  track.setVolume(Volume(0.25));

  double reaperValue = 0;
  GetTrackUIVolPan(track.mediaTrack(), &reaperValue, nullptr);
  // The value REAPER stores for a normalized 0.25 on the simulated curve; 20 * log10(0.031588)
  // gives the -30.0095 dB below. Converting back yields 0.25 plus about 3.5e-14, so callers must
  // compare normalized volumes with a tolerance.
  EXPECT_DOUBLE_EQ(0.03158809336668501, reaperValue);
  EXPECT_NEAR(-30.009531739774296, track.volume().db(), 1e-9);
  EXPECT_NEAR(0.25000000000003497, track.volume().normalizedValue(), 1e-12);
}

TEST_F(TrackTest, panIsStoredAsReapersPan) {
  const Track track = project.addTrack();
  EXPECT_DOUBLE_EQ(0.5, track.pan().normalizedValue());

  track.setPan(Pan(0.25));

  // Pan is converted by a straight line, 0.25 * 2 - 1 = -0.5, and 0.25 returns without the
  // rounding seen with volume.
  EXPECT_DOUBLE_EQ(-0.5, track.pan().reaperValue());
  EXPECT_DOUBLE_EQ(0.25, track.pan().normalizedValue());
}

TEST_F(TrackTest, selectionIsSetAloneOrExclusively) {
  const Track first = project.addTrack();
  const Track second = project.addTrack();
  first.select();
  second.select();
  // Selecting the second track leaves the first selected; dropping the others takes
  // selectExclusively.
  EXPECT_TRUE(first.isSelected());

  second.selectExclusively();
  EXPECT_FALSE(first.isSelected());
  EXPECT_TRUE(second.isSelected());
  second.unselect();
  EXPECT_FALSE(second.isSelected());
}

TEST_F(TrackTest, armingWithoutAutoArmRetriesOnceWhenReaperRefuses) {
  const Track track = project.addTrack();
  for (const int refusals : {0, 1}) {
    // The second pass would otherwise start with the armed track of the first. It comes before the
    // refusals are set and the calls counted, so that both concern arm alone.
    track.disarm(false);
    reaper.refuseRecArms(refusals);
    const int before = calls("CSurf_OnRecArmChangeEx");

    track.arm(false);

    // One call if REAPER accepts at once, two if it refuses the first.
    EXPECT_EQ(1 + refusals, calls("CSurf_OnRecArmChangeEx") - before) << refusals << " refusals";
    EXPECT_TRUE(track.isArmed(false));
  }
}

TEST_F(TrackTest, inAutoArmModeArmingSelects) {
  const Track track = project.addTrack();
  track.enableAutoArm();
  ASSERT_TRUE(track.hasAutoArmEnabled());

  // With true the auto-arm mode is respected and the selection is changed instead of the arm being
  // switched directly; with false, in the tests around this one, REAPER's own arm is meant.
  track.arm(true);
  EXPECT_TRUE(track.isSelected());
  EXPECT_TRUE(track.isArmed(true));
  EXPECT_TRUE(track.hasAutoArmEnabled());

  track.disarm(true);
  EXPECT_FALSE(track.isSelected());
  EXPECT_FALSE(track.isArmed(true));
}

TEST_F(TrackTest, enablingAutoArmKeepsTheArmStateAsSelectionAndWritesOnce) {
  for (const bool armed : {true, false}) {
    const Track track = project.addTrack();
    if (armed) {
      track.arm(false);
    }
    const int writesBefore = calls("SetTrackStateChunk");

    track.enableAutoArm();
    // The second call finds the mode already on and must not write, because writing replaces the
    // state of the whole track.
    track.enableAutoArm();

    EXPECT_EQ(1, calls("SetTrackStateChunk") - writesBefore) << "armed " << armed;
    EXPECT_TRUE(track.hasAutoArmEnabled());
    // In auto-arm mode the selection decides, so an armed track has to be selected on the way in
    // or it would lose its arm. An unarmed one stays unselected.
    EXPECT_EQ(armed, track.isSelected());
    EXPECT_EQ(armed, track.isArmed(true));
    EXPECT_EQ(armed, track.isArmed(false)) << "REAPER's arm agrees";
  }
}

TEST_F(TrackTest, disablingAutoArmKeepsTheArmAndWritesOnlyWhenNeeded) {
  const Track track = project.addTrack();
  const int writesBefore = calls("SetTrackStateChunk");
  track.disableAutoArm();
  EXPECT_EQ(writesBefore, calls("SetTrackStateChunk")) << "nothing to remove, nothing written";

  track.enableAutoArm();
  // Arms through the selection. Once the mode is off the selection no longer counts, so the arm
  // has to persist as REAPER's own, which the check with false shows.
  track.arm(true);
  track.disableAutoArm();

  EXPECT_FALSE(track.hasAutoArmEnabled());
  EXPECT_TRUE(track.isArmed(false));
  EXPECT_TRUE(track.isArmed(true));
}

// In auto-arm mode the selection is the arm; the mode is read from the whole track chunk, which holds the state of
// every plug-in on the track, so it is read only where it can change the answer: where selection and arm differ.
TEST_F(TrackTest, theArmWithAutoArmReadsTheChunkOnlyWhereSelectionAndArmDiffer) {
  const struct {
    bool autoArm;
    bool selected;
    bool armed;
    bool expected;
    // Selected but not armed costs one read, which then decides: false without auto-arm, true with
    // it. When both agree the answer is the same in either mode, and no read is needed.
    int chunkReads;
  } cases[] = {{false, false, false, false, 0}, {false, true, true, true, 0}, {false, true, false, false, 1},
               {false, false, true, true, 1},   {true, true, false, true, 1},  {true, false, true, false, 1},
               {true, true, true, true, 0},     {true, false, false, false, 0}};
  for (const auto& c : cases) {
    const Track track = project.addTrack();
    reaper.setTrackArm(track.mediaTrack(), c.armed);
    reaper.selectTrack(track.mediaTrack(), c.selected);
    reaper.setAutoArm(track.mediaTrack(), c.autoArm);
    const int readsBefore = calls("GetTrackStateChunk");

    EXPECT_EQ(c.expected, track.isArmed(true)) << c.autoArm << c.selected << c.armed;
    EXPECT_EQ(c.chunkReads, calls("GetTrackStateChunk") - readsBefore) << c.autoArm << c.selected << c.armed;
    // Asked after the reads were compared. Without auto-arm in play the answer is REAPER's arm,
    // whatever the selection says.
    EXPECT_EQ(c.armed, track.isArmed(false));
  }
}

// REAPER refuses a chunk longer than the buffer it is given; a track's chunk, which holds the state of every plug-in
// on it, may well be longer than the first one. It is read again with a buffer it fits, and written back whole.
TEST_F(TrackTest, aChunkLongerThanTheFirstBufferIsReadWhole) {
  const Track track = project.addTrack();
  // The name is part of the chunk, so 2.5 million characters make the chunk at least that long
  // without needing large plug-in state.
  const std::string longName(2500000, 'x');
  track.setName(longName);
  ASSERT_EQ(0, reaper.addFx(track.mediaTrack(), "ReaSynth (Cockos)"));

  track.enableAutoArm();

  EXPECT_TRUE(track.hasAutoArmEnabled());
  // A chunk cut off at the buffer's end and written back would have shortened the name or lost the
  // effect chain.
  EXPECT_EQ(longName, track.name()) << "the chunk written back was whole";
  EXPECT_TRUE(track.normalFxChain().chunk()) << "the chain's block is found in it";
  // The size asked for is well below the length of the chunk, so it is where reading starts and
  // not a limit on the result.
  const Chunk chunk = track.chunk(1000000, true);
  EXPECT_GT(chunk.content()->size(), longName.size());
}

TEST_F(TrackTest, recordingInputIsMidiOrNothing) {
  const Track track = project.addTrack();
  ASSERT_TRUE(track.recordingInput());
  EXPECT_EQ(6112, track.recordingInput()->recInputIndex()) << "a new track records from all MIDI devices";

  for (const int index : {4230, 4320, 6112, 6128}) {
    track.setRecordingInput(MidiRecordingInput(index));
    ASSERT_TRUE(track.recordingInput()) << index;
    EXPECT_EQ(index, track.recordingInput()->recInputIndex());
    EXPECT_EQ(RecordingInputType::Midi, track.recordingInput()->type());
  }
  track.setRecordingInput(MidiRecordingInput::fromDeviceAndChannel(4, 5));
  EXPECT_EQ(MidiRecordingInput::fromDeviceAndChannel(4, 5), *track.recordingInput());

  // Written past the wrapper, whose setter is used here with MIDI inputs. An input that is not
  // MIDI is read as no input at all and not as an error.
  SetMediaTrackInfo_Value(track.mediaTrack(), "I_RECINPUT", 0);
  EXPECT_FALSE(track.recordingInput()) << "an audio input";
}

TEST_F(TrackTest, operationsOnAGoneTrackFailBeforeReachingReaper) {
  const Track track = project.addTrack();
  project.removeTrack(track);
  const std::vector<std::function<void()>> operations = {
      [&] { track.name(); },         [&] { track.setName("x"); },
      [&] { track.volume(); },       [&] { track.setVolume(Volume(0.5)); },
      [&] { track.pan(); },          [&] { track.mute(); },
      [&] { track.solo(); },         [&] { track.select(); },
      [&] { track.isArmed(false); }, [&] { track.hasAutoArmEnabled(); },
      [&] { track.recordingInput(); }, [&] { track.setRecordingInput(MidiRecordingInput(4096)); },
      [&] { track.sendCount(); },    [&] { track.sends(); },
  };
  const int misusesBefore = misuses();
  for (std::size_t i = 0; i < operations.size(); i++) {
    EXPECT_EQ("Track not available", messageOf(operations[i])) << "operation " << i;
  }
  // The messages alone would not show whether REAPER was asked first; the unchanged count shows
  // that each operation checks the track before using its pointer.
  EXPECT_EQ(misusesBefore, misuses());
}

}  // namespace
}  // namespace kestrum
