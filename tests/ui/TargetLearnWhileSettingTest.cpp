// Learning a mapping's target from its editor while the user sets that target's value in the same editor: REAPER
// reports the change back inside the set, and that is the plug-in's own change, not the user's touch.
#include "tests/ui/MappingEditorInReaper.h"

#include "tessaron/targets/TrackSoloTarget.h"

namespace {

class TargetLearnWhileSettingTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
    bass = reaper.addTrack("Bass");
    keys = reaper.addTrack("Keys");
  }

  MediaTrack* bass = nullptr;
  MediaTrack* keys = nullptr;
};

TEST_F(TargetLearnWhileSettingTest, TheValueSetInTheEditorIsNoTouchAndTheNextTouchIsLearned) {
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, "Track mute (no feedback from automation)"));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "2. Bass"));
  const tessaron::Target* muteTarget = first().target.get().get();
  ASSERT_TRUE(click(IDC_EDITOR_TARGET_LEARN));

  ASSERT_TRUE(drag(IDC_EDITOR_VALUE_SLIDER, {100, 0, 100}));
  EXPECT_TRUE(reaper.trackState(bass)->muted);

  EXPECT_EQ(first().target.get().get(), muteTarget);
  EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Stop learning");
  reaper.setTrackSolo(keys, true);
  tick();
  ASSERT_EQ(first().target.get()->getType(), tessaron::TargetType::TrackSolo);
  EXPECT_EQ(selected(IDC_EDITOR_TRACK), "3. Keys");
  EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Learn");
}

}  // namespace
