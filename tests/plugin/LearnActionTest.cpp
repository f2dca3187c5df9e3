// The action "Tessaron: Learn source for last touched target": registered once while instances live, it picks the
// instance for the parameter touched last, finds or adds the mapping for it and starts learning its source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrum/FxParameter.h"
#include "kestrum/MasterTempo.h"
#include "kestrum/TrackVolume.h"
#include "platform/reaper/reaper.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/TargetType.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::Tessaron;

constexpr const char* noInstanceMessage = "Please add a Tessaron FX to this project first!";

class LearnActionTest : public PluginInReaper {
 protected:
  static int learnAction() { return NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"); }

  // An instance on the track that has found its track.
  Tessaron& instanceOn(MediaTrack* track) {
    Tessaron& instance = plugin(addInstance(track));
    reaper.runMainLoopCycle();
    return instance;
  }

  kestrum::Track track(MediaTrack* mediaTrack) { return kestrum::Track(mediaTrack, reaper.currentProject()); }

  void runLearnAction() {
    ASSERT_NE(learnAction(), 0);
    reaper.runAction(learnAction());
  }

  static bool hasMappingFor(Tessaron& instance, const kestrum::Parameter& parameter) {
    return instance.findMappingWithTargetParameter(parameter) != nullptr;
  }
};

TEST_F(LearnActionTest, ExistsOnceWhileInstancesLiveAndComesBackWithANewFirstInstance) {
  MediaTrack* mediaTrack = reaper.addTrack();
  addInstance(mediaTrack);
  addInstance(mediaTrack);
  const int command = learnAction();
  ASSERT_NE(command, 0);
  EXPECT_EQ(reaper.acceleratorRegistrations(command), 1);
  EXPECT_EQ(std::string(kbd_getTextFromCmd(command, nullptr)), "Tessaron: Learn source for last touched target");

  host.removeInstance(mediaTrack, 1);
  EXPECT_EQ(reaper.acceleratorRegistrations(command), 1);
  host.removeInstance(mediaTrack, 0);
  EXPECT_EQ(reaper.acceleratorRegistrations(command), 0);

  addInstance(mediaTrack);
  EXPECT_EQ(learnAction(), command);
  EXPECT_EQ(reaper.acceleratorRegistrations(command), 1);
}

TEST_F(LearnActionTest, TheLastTouchedParameterOutlivesTheLastInstance) {
  MediaTrack* first = reaper.addTrack();
  MediaTrack* second = reaper.addTrack();
  instanceOn(first);
  reaper.setTrackVolume(second, 0.5);
  host.removeInstance(first, 0);

  Tessaron& comeback = instanceOn(first);
  runLearnAction();

  EXPECT_TRUE(hasMappingFor(comeback, kestrum::TrackVolume(track(second))));
}

TEST_F(LearnActionTest, AddsTheMappingArmsTheTrackShowsTheFxAndLearnsThenStopsOnTheSecondRun) {
  MediaTrack* first = reaper.addTrack();
  MediaTrack* second = reaper.addTrack();
  Tessaron& instance = instanceOn(first);
  reaper.setTrackVolume(second, 0.5);
  reaper.clearCallLog();

  runLearnAction();

  ASSERT_EQ(instance.mappingCount(), 1);
  const std::shared_ptr<Mapping> mapping = instance.mappings().front();
  const auto* target = dynamic_cast<const tessaron::TrackVolumeTarget*>(mapping->target.get().get());
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->virtualTrack.get().getTrack() == track(second));
  EXPECT_EQ(reaper.trackState(first)->armed, 1);
  EXPECT_EQ(reaper.callCount("TrackFX_Show"), 1);
  EXPECT_EQ(instance.mappingList().mappingBeingSourceLearned.get(), mapping);

  runLearnAction();
  EXPECT_EQ(instance.mappingCount(), 1);
  EXPECT_EQ(instance.mappingList().mappingBeingSourceLearned.get(), nullptr);
}

TEST_F(LearnActionTest, InAutoArmModeSelectsTheTrackInsteadOfArmingIt) {
  MediaTrack* first = reaper.addTrack();
  reaper.setAutoArm(first, true);
  Tessaron& instance = instanceOn(first);
  reaper.setTempo(100);
  reaper.clearCallLog();
  runLearnAction();
  EXPECT_EQ(reaper.callCount("CSurf_OnRecArmChangeEx"), 0);
  EXPECT_NE(reaper.trackState(first)->selected, 0);

  // The selecting is no touch: the second run finds the tempo's mapping again and stops learning.
  ASSERT_EQ(instance.mappingCount(), 1);
  runLearnAction();
  EXPECT_EQ(instance.mappingCount(), 1);
  EXPECT_EQ(instance.mappingList().mappingBeingSourceLearned.get(), nullptr);
}

// The action's arming (selecting, in auto-arm mode) is reported inside the action; it is the plug-in's own change, so
// another instance learning a target, from a mapping or from its header's filter, learns what the user did.
struct OtherInstanceLearning {
  const char* name;
  bool autoArm;
  bool headerFilter;
};

void PrintTo(const OtherInstanceLearning& learning, std::ostream* out) { *out << learning.name; }

class LearnActionWhileAnotherInstanceLearnsATargetTest : public LearnActionTest,
                                                         public ::testing::WithParamInterface<OtherInstanceLearning> {};

TEST_P(LearnActionWhileAnotherInstanceLearnsATargetTest, ItsArmingIsNotLearned) {
  MediaTrack* first = reaper.addTrack();
  MediaTrack* second = reaper.addTrack();
  reaper.setAutoArm(first, GetParam().autoArm);
  Tessaron& learningSource = instanceOn(first);
  Tessaron& learningTarget = instanceOn(second);
  const std::shared_ptr<Mapping> mapping = learningTarget.mappingList().addMapping();
  // The user's touch the action learns a source for, on the first instance's track: the action picks the instance on
  // the touched track (without one it would pick the first registered, an order of addresses).
  reaper.setTrackVolume(first, 0.5);
  std::vector<std::shared_ptr<tessaron::Target>> filtered;
  rx::Subject<bool> endFilter;
  if (GetParam().headerFilter) {
    learningTarget.learnTargets(endFilter.observable())
        .subscribe([&filtered](const std::shared_ptr<tessaron::Target>& learned) { filtered.push_back(learned); });
  } else {
    learningTarget.toggleLearnTarget(mapping);
  }

  runLearnAction();

  EXPECT_NE(GetParam().autoArm ? reaper.trackState(first)->selected : reaper.trackState(first)->armed, 0);
  ASSERT_EQ(learningSource.mappingCount(), 1);
  EXPECT_EQ(learningSource.mappingList().mappingBeingSourceLearned.get(), learningSource.mappings().front());
  // REAPER reports the arming inside the action and the action itself after it has returned: the user ran the
  // action, and that is what the other instance learns.
  ASSERT_EQ(filtered.size(), GetParam().headerFilter ? 1u : 0u);
  const tessaron::Target& learned = GetParam().headerFilter ? *filtered.front() : *mapping->target.get();
  ASSERT_EQ(learned.getType(), tessaron::TargetType::Action);
  EXPECT_EQ(dynamic_cast<const tessaron::ActionTarget&>(learned).commandId.get(), learnAction());
  EXPECT_EQ(learningTarget.mappingList().mappingBeingTargetLearned.get(), nullptr);
  endFilter.onNext(true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LearnActionWhileAnotherInstanceLearnsATargetTest,
    ::testing::Values(OtherInstanceLearning{"ArmingMapping", false, false},
                      OtherInstanceLearning{"ArmingHeaderFilter", false, true},
                      OtherInstanceLearning{"AutoArmSelectingMapping", true, false},
                      OtherInstanceLearning{"AutoArmSelectingHeaderFilter", true, true}),
    [](const ::testing::TestParamInfo<OtherInstanceLearning>& info) { return std::string(info.param.name); });

TEST_F(LearnActionTest, AnInstanceWithMappingForTheParameterBeatsTheOneOnItsTrack) {
  MediaTrack* first = reaper.addTrack();
  MediaTrack* second = reaper.addTrack();
  Tessaron& onFirst = instanceOn(first);
  Tessaron& onSecond = instanceOn(second);
  const int fx = reaper.addFx(second, "ReaSynth (Cockos)");
  const kestrum::FxParameter parameter(kestrum::Fx(track(second), fx, false), 1);

  reaper.touchFxParameter(second, fx, 1, 0.25);
  runLearnAction();
  EXPECT_TRUE(hasMappingFor(onSecond, parameter));
  EXPECT_EQ(onFirst.mappingCount(), 0);

  // The instance on the first track gets a mapping for the parameter (learned by touching it): it wins now.
  onSecond.mappingList().removeMapping(onSecond.mappings().front());
  const std::shared_ptr<Mapping> mapping = onFirst.mappingList().addMapping();
  onFirst.toggleLearnTarget(mapping);
  reaper.touchFxParameter(second, fx, 1, 0.5);
  ASSERT_TRUE(hasMappingFor(onFirst, parameter));
  runLearnAction();
  EXPECT_EQ(onFirst.mappingCount(), 1);
  EXPECT_EQ(onSecond.mappingCount(), 0);
  EXPECT_EQ(onFirst.mappingList().mappingBeingSourceLearned.get(), mapping);
}

TEST_F(LearnActionTest, TheMasterTempoNeedsNoTrackAndGoesToAnInstanceWithATempoMapping) {
  MediaTrack* first = reaper.addTrack();
  MediaTrack* second = reaper.addTrack();
  Tessaron& onFirst = instanceOn(first);
  Tessaron& onSecond = instanceOn(second);

  reaper.setTempo(100);
  runLearnAction();
  EXPECT_EQ(onFirst.mappingCount() + onSecond.mappingCount(), 1);
  Tessaron& withMapping = onFirst.mappingCount() == 1 ? onFirst : onSecond;
  EXPECT_TRUE(hasMappingFor(withMapping, kestrum::MasterTempo()));

  runLearnAction();  // found again: learning stops, nothing is added
  EXPECT_EQ(onFirst.mappingCount() + onSecond.mappingCount(), 1);
  EXPECT_EQ(withMapping.mappingList().mappingBeingSourceLearned.get(), nullptr);
}

TEST_F(LearnActionTest, InstancesOfOtherProjectsDoNotCount) {
  MediaTrack* elsewhere = reaper.addTrack();
  Tessaron& other = instanceOn(elsewhere);
  reaper.openProjectTab();
  reaper.setTempo(100);

  runLearnAction();

  EXPECT_EQ(other.mappingCount(), 0);
  EXPECT_EQ(reaper.consoleText(), noInstanceMessage);
}

TEST_F(LearnActionTest, WithoutAnyInstanceTheConsoleSaysSo) {
  MediaTrack* mediaTrack = reaper.addTrack();
  addInstance(mediaTrack);
  reaper.setTempo(100);
  host.removeInstance(mediaTrack, 0);
  addInstance(reaper.addTrack("", reaper.openProjectTab()));  // keeps the action registered, in another tab
  reaper.switchToProjectTab(0);
  reaper.clearCallLog();

  runLearnAction();
  EXPECT_EQ(reaper.consoleText(), noInstanceMessage);
}

TEST_F(LearnActionTest, AnInstanceThatDoesNotKnowItsTrackDoesNothing) {
  MediaTrack* first = reaper.addTrack();
  Tessaron& instance = plugin(addInstance(first));  // its track is looked up in the next main-loop cycle
  reaper.setTempo(100);
  reaper.clearCallLog();

  runLearnAction();

  EXPECT_EQ(instance.mappingCount(), 0);
  EXPECT_EQ(reaper.trackState(first)->armed, 0);
  EXPECT_EQ(reaper.callCount("TrackFX_Show"), 0);
  EXPECT_EQ(reaper.consoleText(), "");
}

}  // namespace
