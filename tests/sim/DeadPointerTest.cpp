// Handles of deleted tracks and closed projects: REAPER's API must answer "nothing" and not crash; the simulated
// REAPER also writes each such use down.
#include "tests/support/reaper/SimulatedReaper.h"

#include <functional>

// Leaves each test with two kinds of dead track handle and one dead project: a track deleted from
// the first project, and a track whose whole tab was closed. The first project stays open and
// holds no tracks.
class DeadPointerTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    deleted = reaper.addTrack("deleted");
    DeleteTrack(deleted);
    reaper.openProjectTab();
    closedTrack = reaper.addTrack("in closed tab");
    // Both handles of the second tab have to be taken while it is still open and current; once tab
    // 1 closes, currentProject() no longer answers with it.
    closed = reaper.currentProject();
    reaper.closeProjectTab(1);
  }

  MediaTrack* deleted = nullptr;
  MediaTrack* closedTrack = nullptr;
  ReaProject* closed = nullptr;
};

TEST_F(DeadPointerTest, validationTellsLiveFromDead) {
  EXPECT_FALSE(ValidatePtr2(nullptr, closed, "ReaProject*"));
  EXPECT_TRUE(ValidatePtr2(nullptr, EnumProjects(0, nullptr, 0), "ReaProject*"));
  EXPECT_FALSE(ValidatePtr2(nullptr, deleted, "MediaTrack*"));
  EXPECT_FALSE(ValidatePtr2(closed, closedTrack, "MediaTrack*"));
  EXPECT_TRUE(ValidatePtr2(nullptr, GetMasterTrack(nullptr), "MediaTrack*"));
  // Asking whether a pointer is valid is the permitted way to handle a doubtful one, so none of
  // the dead pointers above counts as a misuse.
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(DeadPointerTest, everyTrackFunctionToleratesDeadTracksAndLogsTheMisuse) {
  // Starts non-empty so that the check for "" proves GetTrackStateChunk cleared the buffer, rather
  // than merely left it alone.
  char buffer[64] = "untouched";
  const std::vector<std::pair<const char*, std::function<void(MediaTrack*)>>> uses = {
      {"GetMediaTrackInfo_Value", [](MediaTrack* t) { EXPECT_EQ(0, GetMediaTrackInfo_Value(t, "D_VOL")); }},
      {"GetSetMediaTrackInfo", [](MediaTrack* t) { EXPECT_EQ(nullptr, GetSetMediaTrackInfo(t, "GUID", nullptr)); }},
      {"SetMediaTrackInfo_Value", [](MediaTrack* t) { EXPECT_FALSE(SetMediaTrackInfo_Value(t, "B_MUTE", 1)); }},
      {"CSurf_OnRecArmChangeEx", [](MediaTrack* t) { EXPECT_FALSE(CSurf_OnRecArmChangeEx(t, 1, false)); }},
      {"CSurf_OnVolumeChangeEx", [](MediaTrack* t) { CSurf_OnVolumeChangeEx(t, 0.5, false, false); }},
      {"DeleteTrack", [](MediaTrack* t) { DeleteTrack(t); }},
      {"SetTrackSelected", [](MediaTrack* t) { SetTrackSelected(t, true); }},
      {"CreateTrackSend", [](MediaTrack* t) { EXPECT_EQ(-1, CreateTrackSend(t, GetTrack(nullptr, 0))); }},
      {"GetTrackStateChunk",
       [&](MediaTrack* t) {
         EXPECT_FALSE(GetTrackStateChunk(t, buffer, sizeof buffer, false));
         EXPECT_STREQ("", buffer);
       }},
      {"SetTrackStateChunk", [](MediaTrack* t) { EXPECT_FALSE(SetTrackStateChunk(t, "<TRACK\n>\n", true)); }},
      {"SetMixerScroll", [](MediaTrack* t) { EXPECT_EQ(nullptr, SetMixerScroll(t)); }},
      {"TrackFX_GetCount", [](MediaTrack* t) { EXPECT_EQ(0, TrackFX_GetCount(t)); }},
  };
  for (MediaTrack* dead : {deleted, closedTrack, static_cast<MediaTrack*>(nullptr)}) {
    for (const auto& [function, use] : uses) {
      // Clearing the log empties the misuse list too, so each use is judged by itself and must
      // leave exactly one entry.
      reaper.clearCallLog();
      use(dead);
      ASSERT_EQ(1u, reaper.misuses().size()) << function;
      EXPECT_EQ(function, reaper.misuses()[0].function);
    }
  }
  EXPECT_EQ(0, CountTracks(nullptr));
}

TEST_F(DeadPointerTest, projectFunctionsOfAClosedProjectAnswerNothing) {
  reaper.clearCallLog();
  EXPECT_EQ(0, CountTracks(closed));
  EXPECT_EQ(nullptr, GetTrack(closed, 0));
  EXPECT_EQ(nullptr, Undo_CanUndo2(closed));
  EXPECT_EQ(3u, reaper.misuses().size());
  // The first 16 characters are exactly "dead ReaProject*"; whatever detail follows them is not
  // compared.
  EXPECT_EQ("dead ReaProject*", reaper.misuses()[0].problem.substr(0, 16));
}

TEST_F(DeadPointerTest, pointerReuseModeHandsADeletedTracksPointerToTheNextNewTrack) {
  reaper.setPointerReuse(true);
  MediaTrack* t = reaper.addTrack("first");
  DeleteTrack(t);
  // The stale handle equals the new track's and passes validation, so ValidatePtr2 cannot show
  // that a remembered pointer now means another track.
  EXPECT_EQ(t, reaper.addTrack("second"));
  EXPECT_TRUE(ValidatePtr2(nullptr, t, "MediaTrack*"));
}
