/*
 * Drives the project wrapper against a simulated REAPER: the tests wrap the simulator's tabs in
 * Project values, act through them and read the outcome back through the wrapper or straight from
 * the simulator. Track streams are gathered into vectors so that order and count can be compared,
 * and refused operations are compared by the text of the logic_error they throw. Project and Track
 * values act as handles: they keep naming the same tab or track while others are inserted, removed
 * or opened around them.
 */
#include "kestrum/Project.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "kestrum/Track.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

class ProjectTest : public SimulatedReaper {
 protected:
  // Wraps the tab that is current at the moment of the call; the value stays with that tab when
  // another one becomes current later.
  Project current() { return Project(reaper.currentProject()); }

  // Works only for streams that emit everything during subscribe, since the callback writes to a
  // local that is gone after the return.
  static std::vector<Track> collect(const rx::Observable<Track>& tracks) {
    std::vector<Track> result;
    tracks.subscribe([&result](const Track& track) { result.push_back(track); });
    return result;
  }

  // Only logic_error is turned into text; an exception of another type leaves the helper and fails
  // the test.
  static std::string messageOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "no exception";
  }
};

TEST_F(ProjectTest, anEmptyProjectHasOnlyItsMasterTrack) {
  const Project project = current();
  EXPECT_EQ(0, project.trackCount());
  EXPECT_FALSE(project.firstTrack());
  EXPECT_FALSE(project.lastTrack());
  EXPECT_TRUE(collect(project.tracks()).empty());
  ASSERT_TRUE(project.trackByNumber(0));
  EXPECT_TRUE(project.trackByNumber(0)->isMasterTrack());
  EXPECT_EQ(project.masterTrack(), *project.trackByNumber(0));
  EXPECT_FALSE(project.filePath());
}

TEST_F(ProjectTest, tracksAreFoundByIndexAndNumberInInsertionOrder) {
  const Project project = current();
  const Track first = project.addTrack();
  // The names give the final order: this track starts at index 1 and is pushed to index 2 by the
  // insertion below.
  const Track third = project.addTrack();
  const Track second = project.insertTrackAt(1);

  EXPECT_EQ(3, project.trackCount());
  // Numbers run one ahead of indexes, because number 0 is the master track: first has index 0 and
  // number 1.
  EXPECT_EQ(first, *project.trackByNumber(1));
  EXPECT_EQ(second, *project.trackByIndex(1));
  EXPECT_EQ(third, *project.lastTrack());
  EXPECT_EQ(2, third.index()) << "inserting moves the later tracks down";
  EXPECT_EQ((std::vector<Track>{first, second, third}), collect(project.tracks()));
  EXPECT_FALSE(project.trackByIndex(3));
  EXPECT_FALSE(project.trackByIndex(-1));
}

TEST_F(ProjectTest, aRemovedTrackIsGoneAndTheNextOneMovesUp) {
  const Project project = current();
  const Track removed = project.addTrack();
  const Track next = project.addTrack();
  // Read before the removal, so the later comparison shows that next still names the same track
  // and not its old slot.
  const std::string nextGuid = next.guid();

  project.removeTrack(removed);

  EXPECT_EQ(1, project.trackCount());
  EXPECT_FALSE(removed.isAvailable());
  EXPECT_EQ("Track not available", messageOf([&] { removed.name(); }));
  EXPECT_EQ(0, next.index());
  EXPECT_EQ(nextGuid, next.guid());
  EXPECT_EQ(next, *project.firstTrack());
}

TEST_F(ProjectTest, tracksCanOnlyBeInsertedIntoTheCurrentProject) {
  const Project background = current();
  // Added while this tab is still current; the count of 1 further down then proves that both
  // refused calls left it alone.
  background.addTrack();
  const Project foreground(reaper.openProjectTab());
  ASSERT_NE(background, foreground);

  EXPECT_EQ("Track can only be inserted into the current project", messageOf([&] { background.addTrack(); }));
  EXPECT_EQ("Track can only be inserted into the current project", messageOf([&] { background.insertTrackAt(0); }));
  EXPECT_EQ(1, background.trackCount());
  EXPECT_EQ(0, foreground.trackCount()) << "nothing was inserted into the current project either";
}

TEST_F(ProjectTest, undoableOperationBecomesOneUndoPointWithItsLabel) {
  const Project project = current();
  const Track track = project.addTrack();
  track.setName("Before");

  project.undoable("Rename it", [&] {
    track.setName("After");
    track.mute();
  });
  // An absent label becomes "none", so a missing undo point shows up as a readable mismatch.
  EXPECT_EQ(std::string("Rename it"), project.labelOfUndoableAction().value_or("none"));

  project.undo();
  EXPECT_EQ("Before", track.name());
  EXPECT_FALSE(track.isMuted()) << "one undo point takes back everything the operation did";
  EXPECT_EQ(std::string("Rename it"), project.labelOfRedoableAction().value_or("none"));

  project.redo();
  EXPECT_EQ("After", track.name());
}

TEST_F(ProjectTest, undoableOperationMakesNoUndoPointWhileReaperLoadsOrSaves) {
  const Project project = current();
  const Track track = project.addTrack();
  reaper.setProjectInLoadSave(project.reaProject());

  // The operation itself must still run; only the undo block around it is left out.
  project.undoable("Loading", [&] { track.setName("Loaded"); });

  EXPECT_EQ("Loaded", track.name());
  EXPECT_EQ(0, reaper.callCount("Undo_BeginBlock2"));
  EXPECT_FALSE(project.labelOfUndoableAction());
}

TEST_F(ProjectTest, selectedTracksIncludeTheMasterTrackOnlyWhenAskedFor) {
  const Project project = current();
  const Track track = project.addTrack();
  project.masterTrack().select();
  track.select();

  EXPECT_EQ(1, project.selectedTrackCount(false));
  EXPECT_EQ(2, project.selectedTrackCount(true));
  EXPECT_EQ(track, *project.firstSelectedTrack(false));
  EXPECT_EQ(project.masterTrack(), *project.firstSelectedTrack(true));
  EXPECT_EQ((std::vector<Track>{project.masterTrack(), track}), collect(project.selectedTracks(true)));

  project.unselectAllTracks();
  EXPECT_EQ(0, project.selectedTrackCount(true));
  EXPECT_FALSE(project.firstSelectedTrack(true));
}

TEST_F(ProjectTest, trackStreamsStopWhenTheSubscriberLeavesAndOutliveTheirProjectValue) {
  rx::Observable<Track> tracks = rx::empty<Track>();
  {
    const Project project = current();
    project.addTrack();
    project.addTrack();
    tracks = project.tracks();
  }
  // The Project value that made the stream is gone; the stream must not refer to it.
  EXPECT_EQ(2u, collect(tracks).size());
  // A second subscription starts from the first track again, and take(1) ends it before the second
  // track.
  EXPECT_EQ(1u, collect(tracks.take(1)).size());
}

TEST_F(ProjectTest, projectsKnowTheirTabFileDirtyFlagTempoAndPlayRate) {
  const Project first = current();
  const Project second(reaper.openProjectTab());
  reaper.setProjectFilePath(second.reaProject(), "/songs/second.rpp");

  EXPECT_EQ(0, first.index());
  EXPECT_EQ(1, second.index());
  EXPECT_EQ(std::string("/songs/second.rpp"), second.filePath().value_or("none"));
  EXPECT_FALSE(first.filePath());

  // The first tab serves as the control: marking one project dirty must leave the other untouched.
  second.markAsDirty();
  EXPECT_TRUE(reaper.isProjectDirty(second.reaProject()));
  EXPECT_FALSE(reaper.isProjectDirty(first.reaProject()));

  EXPECT_DOUBLE_EQ(120.0, second.tempo().bpm());
  second.setTempo(Tempo(130), false);
  EXPECT_DOUBLE_EQ(130.0, second.tempo().bpm());
  EXPECT_DOUBLE_EQ(1.0, second.playRate().playbackSpeedFactor());
  second.setPlayRate(PlayRate(1.5));
  EXPECT_DOUBLE_EQ(1.5, second.playRate().playbackSpeedFactor());
}

TEST_F(ProjectTest, aClosedProjectStaysEqualToItsCopiesButRefusesToWork) {
  const Project closed(reaper.openProjectTab());
  const Project copy = closed;
  // index() is evaluated before the tab closes; afterwards it would throw like the operations
  // listed below.
  reaper.closeProjectTab(closed.index());

  EXPECT_EQ(closed, copy);
  EXPECT_FALSE(closed.isAvailable());
  // A negative index gives an empty result even here, whereas index 0 in the list below throws.
  EXPECT_FALSE(closed.trackByIndex(-1));
  // Each call must throw by itself: tracks() and selectedTracks(true) are refused when the stream
  // is requested, as nothing here subscribes.
  const std::vector<std::function<void()>> checked = {
      [&] { closed.index(); },          [&] { closed.filePath(); },
      [&] { closed.trackCount(); },     [&] { closed.trackByIndex(0); },
      [&] { closed.lastTrack(); },      [&] { closed.trackByGuid("x"); },
      [&] { closed.tracks(); },         [&] { closed.masterTrack(); },
      [&] { closed.selectedTracks(true); }, [&] { closed.addTrack(); },
      [&] { closed.labelOfUndoableAction(); }, [&] { closed.labelOfRedoableAction(); },
      [&] { closed.undo(); },           [&] { closed.redo(); },
      [&] { closed.setTempo(Tempo(100), false); }, [&] { closed.playRate(); },
  };
  for (std::size_t i = 0; i < checked.size(); i++) {
    EXPECT_EQ("Project not available", messageOf(checked[i])) << "operation " << i;
  }
}

}  // namespace
}  // namespace kestrum
