// How the surface turns REAPER's track-list changes into trackAdded, trackRemoved, tracksReordered and
// projectSwitched, and how it tells re-announcements after such a change from real changes.
#include <gmock/gmock.h>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three tracks are created before the log subscribes, so their own trackAdded events are not
// in it and a test starts with an empty log and a surface that already knows one, two and three,
// in that order.
class TrackListChangeTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    one = reaper.addTrack("one");
    two = reaper.addTrack("two");
    three = reaper.addTrack("three");
    log.record(wrapper().projectSwitched(), "projectSwitched");
    log.record(wrapper().trackAdded(), "trackAdded");
    log.record(wrapper().trackRemoved(), "trackRemoved");
    log.record(wrapper().tracksReordered(), "tracksReordered");
    log.record(wrapper().trackNameChanged(), "trackNameChanged");
    log.record(wrapper().trackVolumeChanged(), "trackVolumeChanged");
  }

  // Changes REAPER's tracks without REAPER telling the surfaces yet.
  void unannounced(const std::function<void()>& change) {
    // plugin_register takes an untyped pointer, so the conversion to the interface has to happen
    // here; both calls must also pass the same address, or the removal would not find the entry.
    IReaperControlSurface* registered = &surface();
    plugin_register("-csurf_inst", registered);
    change();
    plugin_register("csurf_inst", registered);
  }

  EventLog log;
  MediaTrack* one = nullptr;
  MediaTrack* two = nullptr;
  MediaTrack* three = nullptr;
};

// Inserting at 0 moves one, two and three down by a place, but the change that brings the new
// track reports the addition alone. The next announcement finds the same tracks under other
// numbers and reports that once; after it the numbers are known and a third announcement is
// silent.
TEST_F(TrackListChangeTest, anInsertedTrackIsAddedAndTheRenumberingIsReportedByTheNextChangeOnly) {
  reaper.insertTrack(0, "zero");
  EXPECT_THAT(log.take(), ElementsAre("trackAdded zero"));

  TrackList_UpdateAllExternalSurfaces();
  EXPECT_THAT(log.take(), ElementsAre("tracksReordered"));

  TrackList_UpdateAllExternalSurfaces();
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TrackListChangeTest, aMovedTrackIsReportedOnceAsReordering) {
  reaper.moveTrack(three, 0);
  EXPECT_THAT(log.take(), ElementsAre("tracksReordered"));
  TrackList_UpdateAllExternalSurfaces();
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TrackListChangeTest, aRemovedTrackComesWithItsGuidAndCanNoLongerBeLoaded) {
  // The GUID has to be read while the track exists, because the pointer is dead after removeTrack.
  const std::string guid = Track::getMediaTrackGuid(two);
  boost::optional<Track> removed;
  wrapper().trackRemoved().subscribe([&removed](const Track& track) { removed = track; });

  reaper.removeTrack(two);

  EXPECT_THAT(log.take(), ElementsAre("trackRemoved gone"));
  ASSERT_TRUE(removed);
  EXPECT_EQ(guid, removed->guid());
  EXPECT_FALSE(removed->isAvailable());
}

// The list goes from one, two, three to one, new, two, three unannounced, and then to one, new,
// two. Comparing counts would give 3 and 3 and miss both changes, so the tracks themselves must be
// compared. Removals are reported before additions.
TEST_F(TrackListChangeTest, tracksAddedAndRemovedBetweenTwoChangesAreAllReported) {
  unannounced([this] { reaper.insertTrack(1, "new"); });
  reaper.removeTrack(three);  // same count as before, one track gone and one new

  EXPECT_THAT(log.take(), ElementsAre("trackRemoved gone", "trackAdded new"));
  // The new track is cached: its changes count.
  reaper.setTrackVolume(GetTrack(nullptr, 1), 0.25);
  EXPECT_THAT(log.take(), ElementsAre("trackVolumeChanged new"));
}

TEST_F(TrackListChangeTest, afterAChangeTheTitlesOfEveryTrackAndTheMasterAreSwallowedWithTheNotificationsBetween) {
  // Three tracks and the master: four re-announced titles.
  surface().SetTrackListChange();
  for (MediaTrack* track : {GetMasterTrack(nullptr), one, two}) {
    surface().SetTrackTitle(track, "");
  }
  surface().SetSurfaceVolume(one, 0.125);
  surface().SetTrackTitle(three, "");
  EXPECT_THAT(log.take(), IsEmpty());

  surface().SetTrackTitle(two, "");
  // The same 0.125 was swallowed above and is reported now, so a swallowed notification must not
  // update the last known value; otherwise this one would count as unchanged.
  surface().SetSurfaceVolume(one, 0.125);
  EXPECT_THAT(log.take(), ElementsAre("trackNameChanged two", "trackVolumeChanged one"));
}

TEST_F(TrackListChangeTest, reaperAnnouncingTheTrackListLeavesNoTitlePending) {
  reaper.insertTrack(0, "zero");
  log.take();
  // If the surface expected even one title more than REAPER sends after the insertion, this rename
  // would be taken for a re-announcement and lost.
  reaper.renameTrack(one, "renamed");
  EXPECT_THAT(log.take(), ElementsAre("trackNameChanged renamed"));
}

TEST_F(TrackListChangeTest, aSurfaceCreatedOnAProjectWithTracksReportsTheirChangesAtOnce) {
  createSingletons();  // REAPER re-announces nothing for the new surface's own first scan
  // The log of the fixture is subscribed to the wrapper that existed before createSingletons, so
  // the new one needs its own.
  EventLog fresh;
  fresh.record(wrapper().trackVolumeChanged(), "trackVolumeChanged");
  fresh.record(wrapper().trackNameChanged(), "trackNameChanged");

  reaper.setTrackVolume(two, 0.25);
  reaper.renameTrack(three, "renamed");

  EXPECT_THAT(fresh.take(), ElementsAre("trackVolumeChanged two", "trackNameChanged renamed"));
}

TEST_F(TrackListChangeTest, switchingToANewTabReportsTheProjectThenEachOfItsTracks) {
  ReaProject* second = reaper.openProjectTab();
  reaper.switchToProjectTab(0);
  // Opening the tab and going back both switch projects; those events are dropped here. The
  // surface has by now seen the second project without tracks, so a and b, added in the
  // background, count as new on the next visit.
  log.take();
  reaper.addTrack("a", second);
  reaper.addTrack("b", second);

  reaper.switchToProjectTab(1);

  EXPECT_THAT(log.take(), ElementsAre("projectSwitched", "trackAdded a", "trackAdded b"));
  // blockingFirst returns because the surface's stream hands the current project to a new
  // subscriber; no further switch is needed.
  EXPECT_EQ(second, surface().projectSwitched().blockingFirst().reaProject());
}

// The first project's three tracks are not reported as added again, since what was cached for that
// tab survives the visit to the other one.
TEST_F(TrackListChangeTest, switchingBackToAKnownTabComparesWithItsCache) {
  reaper.openProjectTab();
  log.take();
  reaper.switchToProjectTab(0);
  EXPECT_THAT(log.take(), ElementsAre("projectSwitched"));
}

TEST_F(TrackListChangeTest, onlyTheSurfaceHandsTheCurrentProjectToANewSubscriber) {
  std::vector<ReaProject*> ofSurface;
  std::vector<ReaProject*> ofWrapper;
  surface().projectSwitched().subscribe([&](const Project& p) { ofSurface.push_back(p.reaProject()); });
  wrapper().projectSwitched().subscribe([&](const Project& p) { ofWrapper.push_back(p.reaProject()); });
  ReaProject* first = reaper.currentProject();

  ReaProject* second = reaper.openProjectTab();

  EXPECT_THAT(ofSurface, ElementsAre(first, second));
  EXPECT_THAT(ofWrapper, ElementsAre(second));
}

TEST_F(TrackListChangeTest, closingATabReportsNoTrackEventsForItsTracks) {
  reaper.openProjectTab();
  reaper.addTrack("other");
  reaper.switchToProjectTab(0);
  log.take();

  reaper.closeProjectTab(1);

  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TrackListChangeTest, notificationsForTracksOutsideTheCurrentProjectsCacheReportNothing) {
  MediaTrack* master = GetMasterTrack(nullptr);
  reaper.setTrackVolume(master, 0.5);
  reaper.setTrackMute(master, true);
  reaper.setTrackPan(master, 0.5);
  MediaTrack* unannouncedTrack = nullptr;
  // The track is added while the surface is off the list, so it is missing from the cache when its
  // volume notification arrives.
  unannounced([&] { unannouncedTrack = reaper.addTrack("late"); });
  reaper.setTrackVolume(unannouncedTrack, 0.5);
  EXPECT_THAT(log.take(), IsEmpty());
}

}  // namespace
}  // namespace kestrum
