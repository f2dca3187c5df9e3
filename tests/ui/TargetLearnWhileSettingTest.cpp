// Learning a mapping's target from its editor while the editor itself changes REAPER: the user sets that target's
// value in the same editor, or presses "Go there". REAPER reports the change back inside the call that made it, and
// that is the plug-in's own change, not the user's touch: the target stays and the user's next touch is learned.
#include "tests/ui/MappingEditorInReaper.h"

#include <string>
#include <vector>

#include "tessaron/targets/TargetType.h"
#include "tessaron/targets/TrackSoloTarget.h"

namespace {

using tessaron::TargetType;

// "Go there" of every target type: a track target selects its track (REAPER reports the selection inside the call),
// an FX target shows its FX, an action target shows the action list.
struct GoThereCase {
  TargetType type;
  const char* goneThere;  // REAPER's function that shows the target; "" for targets that show nothing
};

const std::vector<GoThereCase> goThereCases = {
    {TargetType::Action, "KBD_OnMainActionEx"},
    {TargetType::FxParameter, "TrackFX_Show"},
    {TargetType::TrackVolume, "SetOnlyTrackSelected"},
    {TargetType::TrackSendVolume, "SetOnlyTrackSelected"},
    {TargetType::TrackPan, "SetOnlyTrackSelected"},
    {TargetType::TrackArm, "SetOnlyTrackSelected"},
    {TargetType::TrackSelection, "SetOnlyTrackSelected"},
    {TargetType::TrackMute, "SetOnlyTrackSelected"},
    {TargetType::TrackSolo, "SetOnlyTrackSelected"},
    {TargetType::TrackSendPan, "SetOnlyTrackSelected"},
    {TargetType::MasterTempo, ""},
    {TargetType::MasterPlayrate, ""},
    {TargetType::FxEnable, "TrackFX_Show"},
    {TargetType::FxPreset, "TrackFX_Show"},
};

class TargetLearnWhileSettingTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
    bass = reaper.addTrack("Bass");
    keys = reaper.addTrack("Keys");
    reaper.addFx(bass, "ReaSynth (Cockos)");
    reaper.addSend(bass, keys);
  }

  // The editor's mapping gets a target of the case's type on Bass (its FX, its send to Keys), which "Go there"
  // changes: Bass is not selected.
  void pickTargetOnBass(const GoThereCase& c) {
    reaper.selectTrack(bass, false);
    ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, tessaron::getTargetTypeLabel(c.type)));
    if (c.type != TargetType::Action && shown(IDC_EDITOR_TRACK)) {
      ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "2. Bass"));
    }
    if (std::string(c.goneThere) == "TrackFX_Show") {
      ASSERT_TRUE(pick(IDC_EDITOR_FX, "1. VSTi: ReaSynth (Cockos)"));
    }
    ASSERT_EQ(first().target.get()->getType(), c.type);
  }

  // The user's touch after the plug-in's own change: it becomes the mapping's target, and learning ends.
  void expectTheNextTouchLearned() {
    reaper.setTrackSolo(keys, true);
    tick();
    ASSERT_EQ(first().target.get()->getType(), TargetType::TrackSolo);
    EXPECT_EQ(selected(IDC_EDITOR_TRACK), "3. Keys");
    EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Learn");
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
  expectTheNextTouchLearned();
}

TEST_F(TargetLearnWhileSettingTest, GoThereIsNoTouchAndTheNextTouchIsLearned) {
  ASSERT_EQ(static_cast<int>(goThereCases.size()), tessaron::targetTypeCount);
  openMappingEditor();
  for (const GoThereCase& c : goThereCases) {
    SCOPED_TRACE(tessaron::getTargetTypeLabel(c.type));
    reaper.setTrackSolo(keys, false);
    ASSERT_NO_FATAL_FAILURE(pickTargetOnBass(c));
    const tessaron::Target* target = first().target.get().get();
    ASSERT_TRUE(click(IDC_EDITOR_TARGET_LEARN));
    reaper.clearCallLog();

    ASSERT_TRUE(click(IDC_EDITOR_GO_THERE));
    tick();  // "Go there" shows the target in the next main-loop cycle

    if (*c.goneThere != '\0') {
      EXPECT_EQ(reaper.callCount(c.goneThere), 1);
    }
    EXPECT_EQ(first().target.get().get(), target);
    EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), mapping(0));
    EXPECT_EQ(shownText(IDC_EDITOR_TARGET_LEARN), "Stop learning");
    expectTheNextTouchLearned();
  }
}

}  // namespace
