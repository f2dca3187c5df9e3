// Learning while the mapping editor itself changes REAPER: the user sets a target's value in the editor, or presses
// "Go there". REAPER reports the change back inside the call that made it, and that is the plug-in's own change, not
// the user's touch: a target being learned stays and the user's next touch is learned. "Go there" does not become
// REAPER's last touched parameter either, which the learn action reads; a value set through a mapping does.
#include "tests/ui/MappingEditorInReaper.h"

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kestrum/TrackVolume.h"
#include "platform/reaper/reaper.h"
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

void PrintTo(const GoThereCase& c, std::ostream* out) { *out << tessaron::getTargetTypeLabel(c.type); }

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

// The learn action after the editor changed REAPER: it learns a source for the parameter the user touched last.
class LearnActionAfterTheEditorTest : public TargetLearnWhileSettingTest {
 protected:
  void runLearnAction() {
    const int command = NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget");
    ASSERT_NE(command, 0);
    reaper.runAction(command);
  }

  kestrum::Track track(MediaTrack* mediaTrack) { return kestrum::Track(mediaTrack, reaper.currentProject()); }
  std::shared_ptr<tessaron::Mapping> mappingBeingSourceLearned() {
    return instance().mappingList().mappingBeingSourceLearned.get();
  }
};

class LearnActionAfterGoThereTest : public LearnActionAfterTheEditorTest,
                                    public testing::WithParamInterface<GoThereCase> {};

TEST_P(LearnActionAfterGoThereTest, LearnsTheTouchedVolumeAndFindsItAgain) {
  openMappingEditor();
  ASSERT_NO_FATAL_FAILURE(pickTargetOnBass(GetParam()));
  reaper.setTrackVolume(keys, 0.5);
  reaper.clearCallLog();

  ASSERT_TRUE(click(IDC_EDITOR_GO_THERE));
  tick();
  if (*GetParam().goneThere != '\0') {
    ASSERT_EQ(reaper.callCount(GetParam().goneThere), 1);
  }
  runLearnAction();

  ASSERT_EQ(instance().mappingCount(), 2);
  EXPECT_TRUE(instance().findMappingWithTargetParameter(kestrum::TrackVolume(track(keys))) == mapping(1))
      << "learned " << mapping(1)->target.get()->getLabel();
  EXPECT_TRUE(mappingBeingSourceLearned() == mapping(1));
  // The action's own arming of the instance's track is no touch either: the second run finds the mapping again,
  // which ends its learning.
  runLearnAction();
  EXPECT_EQ(instance().mappingCount(), 2);
  EXPECT_TRUE(mappingBeingSourceLearned() == nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryTargetType, LearnActionAfterGoThereTest, testing::ValuesIn(goThereCases),
                         [](const testing::TestParamInfo<GoThereCase>& info) {
                           std::string identifier;
                           for (const char c : tessaron::getTargetTypeLabel(info.param.type)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) identifier += c;
                           }
                           return identifier;
                         });

// A value the user sets through a mapping is a touch: the mapping's controller (the default source, CC 0 on channel
// 1) or the editor's value field set Keys's volume after the user touched Bass's pan.
TEST_F(LearnActionAfterTheEditorTest, AValueSetThroughAMappingBecomesTheLastTouchedParameter) {
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"controller",
       [this] {
         host.sendMidi(effect, {0xB0, 0, 20});
         host.runAudioBlock();
         tick();
       }},
      {"value field", [] { EXPECT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "-6")); }},
  };
  openMappingEditor();
  ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, tessaron::getTargetTypeLabel(TargetType::TrackVolume)));
  ASSERT_TRUE(pick(IDC_EDITOR_TRACK, "3. Keys"));
  double pan = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pan = -pan;
    reaper.setTrackPan(bass, pan);
    const double volume = reaper.trackState(keys)->volume;

    c.set();
    ASSERT_NE(reaper.trackState(keys)->volume, volume);
    runLearnAction();

    EXPECT_EQ(instance().mappingCount(), 1) << "a mapping for Bass's pan was added";
    EXPECT_TRUE(mappingBeingSourceLearned() == mapping(0));
    runLearnAction();  // ends the learning
  }
}

}  // namespace
