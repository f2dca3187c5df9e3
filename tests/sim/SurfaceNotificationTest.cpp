// Which surface calls each REAPER change makes, and how many: the wrapper counts them.
#include "tests/sim/RecordingSurface.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

class SurfaceNotificationTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    t1 = reaper.addTrack("one");
    t2 = reaper.addTrack("two");
    t3 = reaper.addTrack("three");
    // Comes after the three tracks, so each test starts with an empty list of calls.
    ASSERT_EQ(1, plugin_register("csurf_inst", &surface));
  }
  void TearDown() override {
    plugin_register("-csurf_inst", &surface);
    SimulatedReaper::TearDown();
  }

  RecordingSurface surface;
  MediaTrack* t1 = nullptr;
  MediaTrack* t2 = nullptr;
  MediaTrack* t3 = nullptr;
};

TEST_F(SurfaceNotificationTest, trackListUpdateAnnouncesOneTitlePerTrackMasterFirst) {
  TrackList_UpdateAllExternalSurfaces();
  EXPECT_THAT(surface.calls, ElementsAre("tracklist", "title MASTER", "title one", "title two", "title three"));
}

TEST_F(SurfaceNotificationTest, insertingATrackAnnouncesNothingUntilTheSurfacesAreUpdated) {
  // Index 1 lies between one and two, so t2 moves on to index 2. The master is not part of the
  // count of 4.
  InsertTrackAtIndex(1, false);
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_EQ(4, CountTracks(nullptr));
  EXPECT_EQ(t2, GetTrack(nullptr, 2));
}

TEST_F(SurfaceNotificationTest, deletingATrackAnnouncesTheShorterTrackList) {
  DeleteTrack(t2);
  EXPECT_THAT(surface.calls, ElementsAre("tracklist", "title MASTER", "title one", "title three"));
  EXPECT_EQ(2, GetMediaTrackInfo_Value(t3, "IP_TRACKNUMBER"));
}

TEST_F(SurfaceNotificationTest, renamingAnnouncesTheTitleExactlyOnce) {
  char name[] = "Renamed";
  GetSetMediaTrackInfo(t1, "P_NAME", name);
  EXPECT_THAT(surface.calls, ElementsAre("title Renamed"));
}

TEST_F(SurfaceNotificationTest, setOnlyTrackSelectedAnnouncesEveryTrackWhoseSelectionChanged) {
  SetTrackSelected(t2, true);
  SetTrackSelected(t3, true);
  surface.calls.clear();
  SetOnlyTrackSelected(t1);
  EXPECT_THAT(surface.calls, ElementsAre("selected 1", "selected 0", "selected 0"));
  SetTrackSelected(t1, true);  // unchanged: no call
  EXPECT_EQ(3u, surface.calls.size());
  // Null selects no track and so clears the whole selection; the count of 0 below takes in the
  // master.
  SetOnlyTrackSelected(nullptr);
  EXPECT_EQ(0, CountSelectedTracks2(nullptr, true));
}

TEST_F(SurfaceNotificationTest, selectingTheMasterCountsOnlyWhenTheMasterIsWanted) {
  SetOnlyTrackSelected(GetMasterTrack(nullptr));
  EXPECT_EQ(0, CountSelectedTracks2(nullptr, false));
  EXPECT_EQ(1, CountSelectedTracks2(nullptr, true));
  EXPECT_EQ(GetMasterTrack(nullptr), GetSelectedTrack2(nullptr, 0, true));
  EXPECT_EQ(nullptr, GetSelectedTrack2(nullptr, 0, false));
}

TEST_F(SurfaceNotificationTest, autoArmTracksFollowTheirSelectionUntilArmedDirectly) {
  reaper.setAutoArm(t1, true);
  SetTrackSelected(t1, true);
  EXPECT_THAT(surface.calls, ElementsAre("selected 1", "recarm 1"));
  EXPECT_EQ(1, GetMediaTrackInfo_Value(t1, "I_RECARM"));

  surface.calls.clear();
  // The result is the arm state after the call, not success, so false is what disarming gives.
  // Arming or disarming directly also ends the auto mode, which is why selecting the track again
  // below leaves it unarmed.
  EXPECT_FALSE(CSurf_OnRecArmChangeEx(t1, 0, false));
  EXPECT_THAT(surface.calls, ElementsAre("recarm 0"));
  EXPECT_FALSE(reaper.trackState(t1)->autoArm);
  SetTrackSelected(t1, false);
  SetTrackSelected(t1, true);
  EXPECT_EQ(0, GetMediaTrackInfo_Value(t1, "I_RECARM"));
}

TEST_F(SurfaceNotificationTest, refusedRecArmLeavesTheArmAndAnnouncesNothing) {
  // Refuses one attempt: the first call returns false and the second, identical one arms the
  // track.
  reaper.refuseRecArms(1);
  EXPECT_FALSE(CSurf_OnRecArmChangeEx(t1, 1, false));
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_TRUE(CSurf_OnRecArmChangeEx(t1, 1, false));
}

TEST_F(SurfaceNotificationTest, eachChangeMakesItsExtendedNotificationTheFixedNumberOfTimes) {
  CreateTrackSend(t1, t2);
  struct Case {
    const char* change;
    std::function<void()> make;
    const char* notification;
    int count;
  };
  // Tempo and play rate share 0x10009, but a tempo change sends it twice.
  const std::vector<Case> cases = {
      {"input monitoring", [&] { CSurf_OnInputMonitorChangeEx(t1, 2, false); }, "ext 0x10001", 1},
      {"send volume", [&] { CSurf_OnSendVolumeChange(t1, 0, 0.5, false); }, "ext 0x10005", 1},
      {"send pan", [&] { CSurf_OnSendPanChange(t1, 0, -0.5, false); }, "ext 0x10006", 1},
      {"tempo", [&] { SetCurrentBPM(nullptr, 130.0, false); }, "ext 0x10009", 2},
      {"play rate", [&] { CSurf_OnPlayRateChange(1.5); }, "ext 0x10009", 1},
  };
  for (const Case& c : cases) {
    surface.calls.clear();
    c.make();
    EXPECT_EQ(c.count, surface.count(c.notification)) << c.change;
    // With the total equal to the count, no other call can have come along with the notification.
    EXPECT_EQ(static_cast<size_t>(c.count), surface.calls.size()) << c.change;
  }
  EXPECT_EQ(130.0, Master_GetTempo());
  EXPECT_EQ(1.5, Master_GetPlayRate(nullptr));
  EXPECT_EQ(2, GetMediaTrackInfo_Value(t1, "I_RECMON"));
}

TEST_F(SurfaceNotificationTest, surfaceSettersSkipTheIgnoredSurfaceAndStoreNothing) {
  RecordingSurface other;
  plugin_register("csurf_inst", &other);
  // The last argument names the surface to leave out, so the mute reaches other alone; null leaves
  // out none.
  CSurf_SetSurfaceMute(t1, true, &surface);
  CSurf_SetSurfaceSolo(t1, true, nullptr);
  EXPECT_THAT(surface.calls, ElementsAre("solo 1"));
  EXPECT_THAT(other.calls, ElementsAre("mute 1", "solo 1"));
  EXPECT_EQ(0, GetMediaTrackInfo_Value(t1, "B_MUTE"));
  // other is a local, so it must be unregistered before the test returns. The checks above are
  // EXPECTs, which let execution get here.
  plugin_register("-csurf_inst", &other);
}

TEST_F(SurfaceNotificationTest, volumeAndPanKeepTheExactDoubleGiven) {
  CSurf_OnVolumeChangeEx(t1, 0.03158809336668501, false, false);
  CSurf_OnPanChangeEx(t1, -0.5, false, false);
  double volume = 0;
  double pan = 0;
  ASSERT_TRUE(GetTrackUIVolPan(t1, &volume, &pan));
  EXPECT_EQ(0.03158809336668501, volume);
  EXPECT_EQ(-0.5, pan);
  EXPECT_THAT(surface.calls, ElementsAre("volume 0.031588093366685013", "pan -0.5"));
}

TEST_F(SurfaceNotificationTest, mainLoopCycleRunsEverySurfaceOnceAndSurvivesASurfaceLeavingInsideItsCallback) {
  struct LeavingSurface : RecordingSurface {
    void Run() override {
      // The base call counts the run first; then the surface leaves the list while the simulator
      // is still in the middle of its cycle.
      RecordingSurface::Run();
      plugin_register("-csurf_inst", this);
    }
  };
  auto leaving = std::make_unique<LeavingSurface>();
  plugin_register("csurf_inst", leaving.get());
  RecordingSurface last;
  // Stands behind the leaving surface, so it would miss the first cycle if the removal shifted the
  // list under the loop.
  plugin_register("csurf_inst", &last);
  reaper.runMainLoopCycle();
  reaper.runMainLoopCycle();
  EXPECT_EQ(2, surface.count("run"));
  // Unregistering does not delete the surface, so its count can be read here: one run, then none
  // in the second cycle.
  EXPECT_EQ(1, leaving->count("run"));
  EXPECT_EQ(2, last.count("run"));
  plugin_register("-csurf_inst", &last);
}

TEST_F(SurfaceNotificationTest, newProjectTabActionAnnouncesTheEmptyProject) {
  KBD_OnMainActionEx(41929, 127, -1, 0, GetMainHwnd(), nullptr);
  EXPECT_THAT(surface.calls, ElementsAre("tracklist", "title MASTER"));
  EXPECT_EQ(2, reaper.projectCount());
  // -1 asks for the current project, so the new tab at index 1 has become the current one.
  EXPECT_EQ(EnumProjects(1, nullptr, 0), EnumProjects(-1, nullptr, 0));
}

TEST_F(SurfaceNotificationTest, userGesturesAreAnnouncedLikeReaperDoes) {
  reaper.setTrackVolume(t1, 0.5);
  reaper.setTrackMute(t2, true);
  reaper.moveTrack(t3, 0);
  // The move sends the whole list in its new order, not a call for the moved track alone.
  EXPECT_THAT(surface.calls, ElementsAre("volume 0.5", "mute 1", "tracklist", "title MASTER", "title three",
                                         "title one", "title two"));
}

namespace {
// The callbacks are plain functions without access to the fixture, so they share this list. It
// outlives a test and is cleared before use.
std::vector<std::string> configEvents;
bool takeLine(const char* line, ProjectStateContext*, bool, project_config_extension_t*) {
  // The suffix records that a project is set as being loaded at this moment; after the load the
  // query gives null.
  configEvents.push_back(std::string("line ") + line + (GetCurrentProjectInLoadSave() ? " in load" : ""));
  return true;
}
void save(ProjectStateContext* ctx, bool, project_config_extension_t*) {
  ctx->AddLine("%s", "<MYEXT 1");
}
void beginLoad(bool, project_config_extension_t*) {
  configEvents.push_back("begin");
}
}  // namespace

TEST_F(SurfaceNotificationTest, projectConfigCallbacksRunDuringSaveAndLoadOnly) {
  project_config_extension_t config{&takeLine, &save, &beginLoad, nullptr};
  configEvents.clear();
  ASSERT_EQ(1, plugin_register("projectconfig", &config));
  // Makes the project dirty first, so that the check after saving shows the save clearing it.
  MarkProjectDirty(nullptr);
  EXPECT_EQ(std::vector<std::string>{"<MYEXT 1"}, reaper.saveProject(reaper.currentProject()));
  EXPECT_FALSE(reaper.isProjectDirty(reaper.currentProject()));
  reaper.loadProjectState(reaper.currentProject(), {"<MYEXT 1"});
  // The begin callback comes before the first line. The save left no entry here, as its callback
  // writes to the context instead.
  EXPECT_THAT(configEvents, ElementsAre("begin", "line <MYEXT 1 in load"));
  EXPECT_EQ(nullptr, GetCurrentProjectInLoadSave());
  ASSERT_EQ(1, plugin_register("-projectconfig", &config));
  EXPECT_EQ(0, reaper.projectConfigCount());
}
