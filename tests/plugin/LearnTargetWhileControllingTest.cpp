// Learning a mapping's target while the user moves the mapping's own control: REAPER reports the changes the
// mapping's target makes back at once, inside the set; those are the plug-in's own change, not the user's touch. The
// learned target is the one the user touches next.
#include <gtest/gtest.h>

#include <picojson.h>

#include <cctype>
#include <memory>
#include <string>

#include "kestrum/Track.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/targets/TrackSoloTarget.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::Target;
using tessaron::TargetType;

// An action REAPER reports as run when it runs.
constexpr int reportedAction = 41075;  // "Item edit: Nudge items"

class LearnTargetWhileControllingTest : public PluginInReaper, public testing::WithParamInterface<TargetType> {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    ownTrack = reaper.addTrack("own");
    controlledTrack = reaper.addTrack("controlled");
    touchedTrack = reaper.addTrack("touched");
    reaper.addSend(controlledTrack, ownTrack);
    ASSERT_EQ(reaper.addFx(controlledTrack, "Stand-in Test FX"), 0);
    reaper.setFxEnabled(controlledTrack, 0, false);
    effect = addInstance(ownTrack);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    mapping = instance().mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance(), 0, 7,
                                                                  tessaron::SourceCharacter::KnobOrFader, false));
    mapping->mode.set(std::make_unique<tessaron::AbsoluteMode>());
  }

  tessaron::Tessaron& instance() { return plugin(effect); }

  // A target of the type on the controlled track (its first send, its FX, the FX's first parameter; an action that
  // REAPER reports as run).
  void controlTarget(TargetType type) {
    const std::string guid = kestrum::Track(controlledTrack, reaper.currentProject()).guid();
    const std::string json = R"({"target": {"type": )" + std::to_string(static_cast<int>(type)) +
                             R"(, "trackGUID": ")" + guid + R"(", "sendIndex": 0, "fxIndex": 0, "paramIndex": 0,)" +
                             R"( "commandName": ")" + std::to_string(reportedAction) + R"("}})";
    picojson::value value;
    ASSERT_EQ(picojson::parse(value, json), "");
    mapping->updateFromJson(value.get<picojson::object>());
    ASSERT_EQ(mapping->target.get()->getType(), type);
    ASSERT_TRUE(mapping->target.get()->isAvailable());
  }

  // The user moves the mapping's control all the way up and back down.
  void moveTheControl() {
    for (const unsigned char value : {127, 0, 127}) {
      host.sendMidi(effect, {0xB0, 7, value});
      host.runAudioBlock();
      reaper.runMainLoopCycle();
    }
  }

  MediaTrack* ownTrack = nullptr;
  MediaTrack* controlledTrack = nullptr;
  MediaTrack* touchedTrack = nullptr;
  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
};

TEST_P(LearnTargetWhileControllingTest, TheOwnChangeIsNoTouchAndTheNextTouchIsLearned) {
  controlTarget(GetParam());
  const Target* controlled = mapping->target.get().get();
  const double before = controlled->getCurrentValue();
  instance().toggleLearnTarget(mapping);

  moveTheControl();

  ASSERT_EQ(mapping->target.get().get(), controlled) << "its own change replaced the target";
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), mapping);
  if (GetParam() == TargetType::Action) {
    EXPECT_FALSE(reaper.actionInvocations().empty()) << "the control did not reach REAPER";
  } else {
    EXPECT_NE(controlled->getCurrentValue(), before) << "the control did not reach REAPER";
  }

  reaper.setTrackSolo(touchedTrack, true);

  ASSERT_EQ(mapping->target.get()->getType(), TargetType::TrackSolo);
  const auto& learned = static_cast<const tessaron::TrackSoloTarget&>(*mapping->target.get());
  EXPECT_TRUE(learned.virtualTrack.get().getTrack() == kestrum::Track(touchedTrack, reaper.currentProject()));
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTargetType, LearnTargetWhileControllingTest,
    testing::Values(TargetType::Action, TargetType::FxParameter, TargetType::TrackVolume, TargetType::TrackSendVolume,
                    TargetType::TrackPan, TargetType::TrackArm, TargetType::TrackSelection, TargetType::TrackMute,
                    TargetType::TrackSolo, TargetType::TrackSendPan, TargetType::MasterTempo,
                    TargetType::MasterPlayrate, TargetType::FxEnable, TargetType::FxPreset),
    [](const testing::TestParamInfo<TargetType>& info) {
      std::string name = tessaron::getTargetTypeLabel(info.param);
      std::string identifier;
      for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) identifier += c;
      }
      return identifier;
    });

}  // namespace
