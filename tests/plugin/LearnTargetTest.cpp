// Target learning: a mapping's target becomes what the user touches next in REAPER, or the action REAPER runs next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/Action.h"
#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/MasterPlayrate.h"
#include "kestrum/MasterTempo.h"
#include "kestrum/Reaper.h"
#include "kestrum/TrackArm.h"
#include "kestrum/TrackMute.h"
#include "kestrum/TrackPan.h"
#include "kestrum/TrackSelection.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "kestrum/TrackSolo.h"
#include "kestrum/TrackVolume.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using kestrum::Parameter;
using tessaron::Mapping;
using tessaron::Target;
using tessaron::TargetType;

// Drives target learning from outside: a test toggles learning on a mapping, touches something
// through the simulated REAPER, and then looks at two things, the mapping's target and the
// mappingBeingTargetLearned slot. A touch that is learned replaces the target and empties the
// slot; a touch that is passed over leaves both as they were, so learning is still on for the next
// one. Two parameterised suites run one test body over a table of touches, first on a track of the
// instance's own project, then on a track of another project tab. The remaining tests cover how
// learning ends: by a second toggle, by another mapping, by removal, or by the filter taking over.
constexpr int nudgeItems = 41075;

// The instance sits on ownTrack and has found that track before a test body runs. This matters
// because touches on tracks are skipped while the containing track is unknown, as the last test
// here shows.
class LearnTargetTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    ownTrack = reaper.addTrack("own");
    otherTrack = reaper.addTrack("other");
    effect = addInstance(ownTrack);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    mapping = instance().mappingList().addMapping();
  }

  tessaron::Tessaron& instance() { return plugin(effect); }
  kestrum::Project project() { return kestrum::Project(reaper.currentProject()); }
  kestrum::Track track(MediaTrack* mediaTrack) { return kestrum::Track(mediaTrack, reaper.currentProject()); }
  // Looks the target up afresh on each call. Learning puts a new object into the mapping, so a
  // reference taken before a learned touch does not show the new target.
  const Target& target() { return *mapping->target.get(); }

  MediaTrack* ownTrack = nullptr;
  MediaTrack* otherTrack = nullptr;
  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
};

TEST_F(LearnTargetTest, TheOwnTracksFaderGivesThisAndAnotherTracksFaderThatTrack) {
  instance().toggleLearnTarget(mapping);
  reaper.setTrackVolume(ownTrack, 0.5);
  ASSERT_EQ(target().getType(), TargetType::TrackVolume);
  // The cast relies on the type assertion above, which leaves the test when the target is of
  // another type.
  EXPECT_EQ(static_cast<const tessaron::TrackVolumeTarget&>(target()).virtualTrack.get().getKind(),
            tessaron::VirtualTrackKind::This);
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), nullptr);

  // The first touch ended the learning, so it has to be switched on again for the second.
  instance().toggleLearnTarget(mapping);
  reaper.setTrackVolume(otherTrack, 0.5);
  const auto& volume = static_cast<const tessaron::TrackVolumeTarget&>(target());
  // The type alone would prove nothing here: had the second touch been missed, the mapping would
  // still hold the volume target from the first half. Its kind would then be This, so the kind
  // tells the two apart.
  EXPECT_EQ(volume.virtualTrack.get().getKind(), tessaron::VirtualTrackKind::Particular);
  EXPECT_TRUE(volume.virtualTrack.get().getTrack() == track(otherTrack));
}

// One row of the table: touch performs the user's gesture, type is the kind of target it must
// give, and expected builds the parameter that target must stand for. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct TouchCase {
  std::string name;
  std::function<void(sim::Driver&, MediaTrack* track, int send, int fx)> touch;
  TargetType type;
  std::function<std::unique_ptr<Parameter>(const kestrum::Track& track, int send, const kestrum::Project&)> expected;
};

class LearningEachKindOfTouch : public LearnTargetTest, public testing::WithParamInterface<TouchCase> {};

// Checks the result in two steps: the target's type, then the parameter it creates, which must
// equal one built directly from the touched track, send or FX. The second step catches a target of
// the right type that points at the wrong object.
TEST_P(LearningEachKindOfTouch, GivesTheTargetForWhatWasTouched) {
  // The sends and the FX are set up before learning starts, so the touch from the table is what
  // happens while it is on. With a single send, a target that ignored the index and took the first
  // send would pass unnoticed.
  const int send = reaper.addSend(otherTrack, ownTrack);
  reaper.addSend(otherTrack, ownTrack);  // the touched send is the second one
  const int fx = reaper.addFx(otherTrack, "ReaSynth (Cockos)", true);
  ASSERT_GE(fx, 0);
  instance().toggleLearnTarget(mapping);

  // An FX of the input chain is addressed by its index plus 0x1000000, so the first one, index 0,
  // is passed as 0x1000000. The send index is one above the first send's.
  GetParam().touch(reaper, otherTrack, send + 1, 0x1000000 + fx);

  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), nullptr);
  ASSERT_EQ(target().getType(), GetParam().type);
  const std::unique_ptr<Parameter> learned = target().createParameter();
  ASSERT_NE(learned, nullptr);
  EXPECT_TRUE(*learned == *GetParam().expected(track(otherTrack), send + 1, project()));
}

// The unnamed arguments keep the signature that TouchCase::expected asks for, so an instance of
// the template can stand in the table as it is.
template <class P>
std::unique_ptr<Parameter> ofTrack(const kestrum::Track& track, int, const kestrum::Project&) {
  return std::make_unique<P>(track);
}
// As ofTrack, for parameters that belong to a send, which is named by its source track and its
// index there.
template <class P>
std::unique_ptr<Parameter> ofSend(const kestrum::Track& track, int send, const kestrum::Project&) {
  return std::make_unique<P>(kestrum::TrackSend(track, send));
}
// ReaSynth added to the input chain: REAPER's FX number 0x1000000.
kestrum::Fx inputFx(const kestrum::Track& track) { return kestrum::Fx(track, 0, true); }

// A new row must build in expected the same object that its touch changes, since the test compares
// the two. The rows for tempo, play rate and action leave the track, send and FX unused.
INSTANTIATE_TEST_SUITE_P(
    AllThirteenStreams, LearningEachKindOfTouch,
    testing::Values(
        TouchCase{"volume", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackVolume(t, 0.3); },
                  TargetType::TrackVolume, ofTrack<kestrum::TrackVolume>},
        TouchCase{"pan", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackPan(t, 0.3); }, TargetType::TrackPan,
                  ofTrack<kestrum::TrackPan>},
        TouchCase{"arm", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackArm(t, true); }, TargetType::TrackArm,
                  ofTrack<kestrum::TrackArm>},
        TouchCase{"selection", [](sim::Driver& r, MediaTrack* t, int, int) { r.selectTrack(t, true); },
                  TargetType::TrackSelection, ofTrack<kestrum::TrackSelection>},
        TouchCase{"mute", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackMute(t, true); },
                  TargetType::TrackMute, ofTrack<kestrum::TrackMute>},
        TouchCase{"solo", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackSolo(t, true); },
                  TargetType::TrackSolo, ofTrack<kestrum::TrackSolo>},
        TouchCase{"sendVolume", [](sim::Driver& r, MediaTrack* t, int s, int) { r.setSendVolume(t, s, 0.5); },
                  TargetType::TrackSendVolume, ofSend<kestrum::TrackSendVolume>},
        TouchCase{"sendPan", [](sim::Driver& r, MediaTrack* t, int s, int) { r.setSendPan(t, s, -0.5); },
                  TargetType::TrackSendPan, ofSend<kestrum::TrackSendPan>},
        TouchCase{"fxBypass", [](sim::Driver& r, MediaTrack* t, int, int fx) { r.setFxEnabled(t, fx, false); },
                  TargetType::FxEnable,
                  [](const kestrum::Track& t, int, const kestrum::Project&) -> std::unique_ptr<Parameter> {
                    return std::make_unique<kestrum::FxEnable>(inputFx(t));
                  }},
        TouchCase{"fxParameter", [](sim::Driver& r, MediaTrack* t, int, int fx) { r.touchFxParameter(t, fx, 2, 0.7); },
                  TargetType::FxParameter,
                  [](const kestrum::Track& t, int, const kestrum::Project&) -> std::unique_ptr<Parameter> {
                    // The parameter index 2 has to match the one the touch of this row passes.
                    return std::make_unique<kestrum::FxParameter>(inputFx(t), 2);
                  }},
        TouchCase{"tempo", [](sim::Driver& r, MediaTrack*, int, int) { r.setTempo(140); }, TargetType::MasterTempo,
                  [](const kestrum::Track&, int, const kestrum::Project&) -> std::unique_ptr<Parameter> {
                    return std::make_unique<kestrum::MasterTempo>();
                  }},
        TouchCase{"playrate", [](sim::Driver& r, MediaTrack*, int, int) { r.setPlayRate(1.5); },
                  TargetType::MasterPlayrate,
                  [](const kestrum::Track&, int, const kestrum::Project&) -> std::unique_ptr<Parameter> {
                    return std::make_unique<kestrum::MasterPlayrate>();
                  }},
        TouchCase{"action", [](sim::Driver& r, MediaTrack*, int, int) { r.runAction(nudgeItems); }, TargetType::Action,
                  [](const kestrum::Track&, int, const kestrum::Project&) -> std::unique_ptr<Parameter> {
                    // The expected action is the same command number that the touch runs, looked
                    // up in the main section.
                    return std::make_unique<kestrum::Action>(kestrum::Reaper::instance().mainSection(), nudgeItems);
                  }}),
    [](const testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

TEST_F(LearnTargetTest, OnlyTheFirstOfTwoTouchesInOneCallbackCounts) {
  // Volume and pan reported back to back: the pan must not replace the learned volume.
  instance().toggleLearnTarget(mapping);
  // The pan is set while the volume's notification is still being delivered, so it is reported
  // before setTrackVolume returns. Two separate calls one after the other would not exercise this
  // nesting.
  const rx::Subscription panInsideTheVolumeCallback = kestrum::Reaper::instance().trackVolumeTouched().subscribe(
      [this](const kestrum::Track&) { reaper.setTrackPan(otherTrack, 0.3); });
  reaper.setTrackVolume(otherTrack, 0.3);
  // The callback captures the fixture, so the subscription ends here and no later volume touch can
  // call into it.
  panInsideTheVolumeCallback.unsubscribe();
  EXPECT_EQ(target().getType(), TargetType::TrackVolume);
}

// The second toggle cancels. Comparing addresses shows that the target object itself stayed, which
// a comparison of types would not.
TEST_F(LearnTargetTest, TogglingTwiceKeepsTheTarget) {
  const Target* before = mapping->target.get().get();
  instance().toggleLearnTarget(mapping);
  instance().toggleLearnTarget(mapping);
  reaper.setTrackVolume(otherTrack, 0.3);
  EXPECT_EQ(mapping->target.get().get(), before);
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), nullptr);
}

// There is one learning slot, so toggling the second mapping takes it from the first. The mute
// must then reach the second mapping and leave the first one's target object in place.
TEST_F(LearnTargetTest, LearningAnotherMappingEndsTheFirstWithoutApplying) {
  const std::shared_ptr<Mapping> second = instance().mappingList().addMapping();
  const Target* firstTarget = mapping->target.get().get();
  instance().toggleLearnTarget(mapping);
  instance().toggleLearnTarget(second);
  reaper.setTrackMute(otherTrack, true);
  EXPECT_EQ(mapping->target.get().get(), firstTarget);
  EXPECT_EQ(second->target.get()->getType(), TargetType::TrackMute);
}

TEST_F(LearnTargetTest, TheFilterTakesTheSlotOverAndTheMappingKeepsLearningSet) {
  const Target* before = mapping->target.get().get();
  instance().toggleLearnTarget(mapping);
  std::vector<TargetType> filtered;
  int completions = 0;
  // Nothing is emitted on this subject during the test, so the completion counted below comes from
  // the first learned target and not from the stop signal.
  rx::Subject<bool> until;
  instance()
      .learnTargets(until.observable())
      .subscribe([&filtered](const std::shared_ptr<Target>& learned) { filtered.push_back(learned->getType()); },
                 [&completions] { ++completions; });

  reaper.setTrackSolo(otherTrack, true);
  // Comes after the filter has completed. It must reach neither the filter, which would then hold
  // two types, nor the mapping, although the mapping is still marked as learning.
  reaper.setTrackMute(otherTrack, true);

  EXPECT_EQ(filtered, std::vector<TargetType>{TargetType::TrackSolo});
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(mapping->target.get().get(), before);
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), mapping);
}

TEST_F(LearnTargetTest, RemovingTheMappingEndsItsLearning) {
  instance().toggleLearnTarget(mapping);
  // The fixture's shared pointer keeps the mapping alive after its removal, so its target can
  // still be inspected below.
  instance().mappingList().removeMapping(mapping);
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), nullptr);
  const Target* before = mapping->target.get().get();
  reaper.setTrackVolume(otherTrack, 0.3);
  EXPECT_EQ(mapping->target.get().get(), before);
}

// The instance's state names tracks of its own project only, so what the user touches on a track of another
// project tab is as if nothing was touched; targets that name no track are learned there as anywhere.
struct ElsewhereCase {
  std::string name;
  std::function<void(sim::Driver&, MediaTrack* track, int send, int fx)> touch;
};

// Adds a second project tab holding a track with a send and an FX. The FX goes into the normal
// chain, so its plain index is passed to the touch, without the input chain's offset.
class LearningInAnotherTab : public LearnTargetTest, public testing::WithParamInterface<ElsewhereCase> {
 protected:
  void SetUp() override {
    LearnTargetTest::SetUp();
    ReaProject* otherProject = reaper.openProjectTab();
    elsewhere = reaper.addTrack("elsewhere", otherProject);
    send = reaper.addSend(elsewhere, reaper.addTrack("send target", otherProject));
    fx = reaper.addFx(elsewhere, "ReaSynth (Cockos)");
    ASSERT_GE(fx, 0);
  }

  MediaTrack* elsewhere = nullptr;
  int send = -1;
  int fx = -1;
};

// The touch elsewhere must neither change the target nor end the learning. The mute in the own tab
// is then learned without another toggle, which proves that the learning really went on and did
// not merely leave its slot set.
TEST_P(LearningInAnotherTab, IsAsIfNothingWasTouchedUntilTheOwnTabIsTouched) {
  const Target* before = mapping->target.get().get();
  instance().toggleLearnTarget(mapping);

  GetParam().touch(reaper, elsewhere, send, fx);

  EXPECT_EQ(mapping->target.get().get(), before);
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get(), mapping);
  // Back to the first tab, where the instance lives. The track helper pairs a track with the
  // current project, so without this switch the expected parameter below would be built for the
  // wrong project.
  reaper.switchToProjectTab(0);
  reaper.setTrackMute(otherTrack, true);
  ASSERT_EQ(target().getType(), TargetType::TrackMute);
  const std::unique_ptr<Parameter> learned = target().createParameter();
  ASSERT_NE(learned, nullptr);
  EXPECT_TRUE(*learned == kestrum::TrackMute(track(otherTrack)));
}

// These rows all name a track, directly or through a send or an FX. Tempo names none and is
// learned from another tab too, so it has a test of its own below.
INSTANTIATE_TEST_SUITE_P(
    TracksSendsAndFx, LearningInAnotherTab,
    testing::Values(
        ElsewhereCase{"volume", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackVolume(t, 0.3); }},
        ElsewhereCase{"mute", [](sim::Driver& r, MediaTrack* t, int, int) { r.setTrackMute(t, true); }},
        ElsewhereCase{"selection", [](sim::Driver& r, MediaTrack* t, int, int) { r.selectTrack(t, true); }},
        ElsewhereCase{"sendPan", [](sim::Driver& r, MediaTrack* t, int s, int) { r.setSendPan(t, s, 0.5); }},
        ElsewhereCase{"fxBypass", [](sim::Driver& r, MediaTrack* t, int, int f) { r.setFxEnabled(t, f, false); }},
        ElsewhereCase{"fxParameter",
                      [](sim::Driver& r, MediaTrack* t, int, int f) { r.touchFxParameter(t, f, 2, 0.7); }}),
    [](const testing::TestParamInfo<ElsewhereCase>& info) { return info.param.name; });

TEST_F(LearnTargetTest, TheTempoOfAnotherTabIsLearnedAsAnywhere) {
  reaper.openProjectTab();
  // Toggled after the new tab is open, so the tempo change is made with that tab in front.
  instance().toggleLearnTarget(mapping);
  reaper.setTempo(140);
  EXPECT_EQ(target().getType(), TargetType::MasterTempo);
}

// An instance that does not know its own track yet cannot name a track target: such touches are skipped, and
// learning goes on.
class LearnTargetBeforeTrackIsKnownTest : public PluginInReaper {};

TEST_F(LearnTargetBeforeTrackIsKnownTest, SkipsTrackTouchesUntilTheTrackIsFound) {
  MediaTrack* own = reaper.addTrack("own");
  MediaTrack* other = reaper.addTrack("other");
  AEffect* effect = addInstance(own);
  tessaron::Tessaron& instance = plugin(effect);
  // Guards the premise: no main-loop cycle has run since the instance was added, so it has not
  // found its track. If it had, the skipped touch below would be learned.
  ASSERT_FALSE(instance.containingTrack().value());
  const std::shared_ptr<Mapping> mapping = instance.mappingList().addMapping();
  const Target* before = mapping->target.get().get();
  instance.toggleLearnTarget(mapping);

  reaper.setTrackVolume(other, 0.3);
  EXPECT_EQ(mapping->target.get().get(), before);
  EXPECT_EQ(instance.mappingList().mappingBeingTargetLearned.get(), mapping);

  ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  // No second toggle comes before this: the learning begun before the track was known picks up the
  // pan. A pan instead of another volume shows that the target comes from this touch and not from
  // the earlier one.
  reaper.setTrackPan(other, 0.3);
  EXPECT_EQ(mapping->target.get()->getType(), TargetType::TrackPan);
}

}  // namespace
