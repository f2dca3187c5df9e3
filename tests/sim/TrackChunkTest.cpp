/*
 * Checks the text form of a track: what GetTrackStateChunk writes and what SetTrackStateChunk
 * accepts. The fixture supplies one track, and several tests go round in a circle: read the chunk,
 * edit the text, write it back, then compare the next chunk or the track's values. The edits work
 * on string positions, so they depend on the text starting with the <TRACK line and ending with a
 * line that holds just the closing bracket.
 */
#include "tests/sim/RecordingSurface.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class TrackChunkTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    track = reaper.addTrack("Bass");
  }

  std::string chunk() {
    std::vector<char> buffer(1000000);
    EXPECT_TRUE(GetTrackStateChunk(track, buffer.data(), static_cast<int>(buffer.size()), false));
    return buffer.data();
  }

  MediaTrack* track = nullptr;
};

TEST_F(TrackChunkTest, writesUnindentedLinesFromTrackTagToClosingLine) {
  const std::string text = chunk();
  EXPECT_THAT(text, StartsWith("<TRACK\nNAME \"Bass\"\n"));
  EXPECT_EQ("\n>\n", text.substr(text.size() - 3));
  char guid[64];
  guidToString(static_cast<GUID*>(GetSetMediaTrackInfo(track, "GUID", nullptr)), guid);
  EXPECT_THAT(text, HasSubstr("\nTRACKID " + std::string(guid) + "\n"));
  EXPECT_THAT(text, Not(HasSubstr("AUTO_RECARM")));
  EXPECT_THAT(text, Not(HasSubstr("\n ")));
}

TEST_F(TrackChunkTest, readsBackWhatItWroteAndKeepsLinesItDoesNotKnow) {
  CSurf_OnVolumeChangeEx(track, 0.03158809336668501, false, false);
  std::string text = chunk();
  // size() - 2 is the position of the closing >, so the new lines become the last ones inside the
  // track block.
  text.insert(text.size() - 2, "\n  <UNKNOWNBLOCK 1\n    DATA x\n  >\n\nSOMEKEY 3\n");
  ASSERT_TRUE(SetTrackStateChunk(track, text.c_str(), true));
  const std::string again = chunk();
  EXPECT_THAT(again, HasSubstr("\n<UNKNOWNBLOCK 1\nDATA x\n>\nSOMEKEY 3\n>\n"));
  double volume = 0;
  GetTrackUIVolPan(track, &volume, nullptr);
  EXPECT_EQ(0.03158809336668501, volume);
  ASSERT_TRUE(SetTrackStateChunk(track, again.c_str(), true));
  EXPECT_EQ(again, chunk());
}

TEST_F(TrackChunkTest, autoArmLineSwitchesTheModeWithoutTouchingArmOrSelection) {
  RecordingSurface surface;
  plugin_register("csurf_inst", &surface);
  CSurf_OnRecArmChangeEx(track, 1, false);
  surface.calls.clear();
  std::string text = chunk();
  text.insert(text.find('\n') + 1, "AUTO_RECARM 1\n");
  ASSERT_TRUE(SetTrackStateChunk(track, text.c_str(), true));
  EXPECT_TRUE(reaper.trackState(track)->autoArm);
  EXPECT_EQ(1, GetMediaTrackInfo_Value(track, "I_RECARM"));
  EXPECT_EQ(0, GetMediaTrackInfo_Value(track, "I_SELECTED"));
  EXPECT_THAT(chunk(), HasSubstr("\nAUTO_RECARM 1\n"));

  text = chunk();
  // 13 is the length of AUTO_RECARM 1. The empty line left behind is accepted, and a missing key
  // switches the mode off.
  text.replace(text.find("AUTO_RECARM 1"), 13, "");
  ASSERT_TRUE(SetTrackStateChunk(track, text.c_str(), true));
  EXPECT_FALSE(reaper.trackState(track)->autoArm);
  EXPECT_EQ(1, GetMediaTrackInfo_Value(track, "I_RECARM"));
  EXPECT_TRUE(surface.calls.empty());
  plugin_register("-csurf_inst", &surface);
}

TEST_F(TrackChunkTest, rejectsTextThatIsNoTrackChunkAndChangesNothing) {
  const std::string before = chunk();
  // In turn: nothing, no <TRACK line, no closing line, an inner block closed but not the track,
  // and one closing line too many.
  for (const char* bad : {"", "NAME x\n>", "<TRACK\nNAME x\n", "<TRACK\n<FXCHAIN\n>\n", "<TRACK\n>\n>\n"}) {
    EXPECT_FALSE(SetTrackStateChunk(track, bad, true)) << bad;
  }
  EXPECT_EQ(before, chunk());
}

TEST_F(TrackChunkTest, aBufferTooSmallGetsAnEmptyTextInsteadOfACutChunk) {
  // The old content shows that the failing call empties the buffer.
  char small[32] = "untouched";
  EXPECT_FALSE(GetTrackStateChunk(track, small, sizeof small, false));
  EXPECT_STREQ("", small);
  ASSERT_EQ(1u, reaper.misuses().size());
}

TEST_F(TrackChunkTest, namesWithQuotesSurviveTheRoundTrip) {
  for (const char* name : {"", "two words", "say \"hi\"", "it's \"both\""}) {
    GetSetMediaTrackInfo(track, "P_NAME", const_cast<char*>(name));
    const std::string text = chunk();
    // Overwrites the name, so that the one found below must have come from the chunk.
    GetSetMediaTrackInfo(track, "P_NAME", const_cast<char*>("other"));
    ASSERT_TRUE(SetTrackStateChunk(track, text.c_str(), true));
    EXPECT_STREQ(name, static_cast<const char*>(GetSetMediaTrackInfo(track, "P_NAME", nullptr)));
  }
}
