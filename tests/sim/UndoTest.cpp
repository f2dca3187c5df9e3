/*
 * Checks the simulated REAPER's undo history: which blocks become undo points, what undo and redo
 * restore, and what control surfaces hear about it. The fixture starts with one unnamed track and
 * a registered recording surface. The tests change the project inside blocks, then read back the
 * labels, the project and, where announcements matter, the surface's calls, cleared just before
 * the undo so that the setup's own calls do not count.
 */
#include "tests/sim/RecordingSurface.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

class UndoTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = reaper.addTrack("");
    plugin_register("csurf_inst", &surface);
  }
  // The surface is registered by address and is a member of the fixture, so it is taken out before
  // the simulation is reset.
  void TearDown() override {
    plugin_register("-csurf_inst", &surface);
    SimulatedReaper::TearDown();
  }
  void rename(const char* name) { GetSetMediaTrackInfo(track, "P_NAME", const_cast<char*>(name)); }
  std::string name() { return static_cast<const char*>(GetSetMediaTrackInfo(track, "P_NAME", nullptr)); }

  RecordingSurface surface;
  MediaTrack* track = nullptr;
};

TEST_F(UndoTest, undoAndRedoRestoreTheStateAndAnnounceItUnderTheBlocksLabel) {
  EXPECT_EQ(nullptr, Undo_CanUndo2(nullptr));
  Undo_BeginBlock2(nullptr);
  rename("Renamed");
  Undo_EndBlock2(nullptr, "Kestrum integration test operation", -1);
  EXPECT_STREQ("Kestrum integration test operation", Undo_CanUndo2(nullptr));
  EXPECT_EQ(nullptr, Undo_CanRedo2(nullptr));

  surface.calls.clear();
  EXPECT_EQ(1, Undo_DoUndo2(nullptr));
  EXPECT_EQ("", name());
  // The restored name is empty, so the announced title ends after the space.
  EXPECT_THAT(surface.calls, ElementsAre("title "));
  EXPECT_STREQ("Kestrum integration test operation", Undo_CanRedo2(nullptr));
  EXPECT_EQ(nullptr, Undo_CanUndo2(nullptr));

  EXPECT_EQ(1, Undo_DoRedo2(nullptr));
  EXPECT_EQ("Renamed", name());
  EXPECT_EQ(0, Undo_DoRedo2(nullptr));
}

TEST_F(UndoTest, nestedBlocksMakeOneUndoPointWithTheOuterLabel) {
  Undo_BeginBlock2(nullptr);
  Undo_BeginBlock2(nullptr);
  rename("inner");
  Undo_EndBlock2(nullptr, "inner", -1);
  // This falls after the inner block but inside the outer one; one undo must take back both
  // renames, giving the empty name and not "inner".
  rename("outer");
  Undo_EndBlock2(nullptr, "outer", -1);
  EXPECT_STREQ("outer", Undo_CanUndo2(nullptr));
  Undo_DoUndo2(nullptr);
  EXPECT_EQ("", name());
  EXPECT_EQ(nullptr, Undo_CanUndo2(nullptr));
}

TEST_F(UndoTest, undoingATrackInsertionRemovesTheTrackAndAnnouncesTheTrackList) {
  Undo_BeginBlock2(nullptr);
  InsertTrackAtIndex(1, false);
  MediaTrack* inserted = GetTrack(nullptr, 1);
  Undo_EndBlock2(nullptr, "Insert", -1);
  surface.calls.clear();
  Undo_DoUndo2(nullptr);
  EXPECT_EQ(1, CountTracks(nullptr));
  // The old pointer is only compared and looked up from here on, never dereferenced, since its
  // track is gone.
  EXPECT_FALSE(ValidatePtr2(nullptr, inserted, "MediaTrack*"));
  EXPECT_TRUE(ValidatePtr2(nullptr, track, "MediaTrack*"));
  EXPECT_THAT(surface.calls, ElementsAre("tracklist", "title MASTER", "title "));

  Undo_DoRedo2(nullptr);
  ASSERT_EQ(2, CountTracks(nullptr));
  EXPECT_NE(inserted, GetTrack(nullptr, 1));  // re-created, like REAPER does
}

TEST_F(UndoTest, endingABlockThatWasNeverOpenedIsLoggedAndMakesNoUndoPoint) {
  Undo_EndBlock2(nullptr, "stray", -1);
  EXPECT_EQ(nullptr, Undo_CanUndo2(nullptr));
  ASSERT_EQ(1u, reaper.misuses().size());
}
