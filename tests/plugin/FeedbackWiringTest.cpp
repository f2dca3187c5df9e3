// The feedback wiring of a long mapping list with a feedback device. Every event that re-evaluates the feedback of
// all mappings asks whether feedback is allowed, which asks whether the instance's track is armed; for a track in
// auto-arm mode that means reading the track's state chunk, which REAPER writes with the instance's own state in it.
// Each event reads it at most once (a project open twice), whatever the list's length, and the answers are those of
// the moment: REAPER tells nobody when a track's auto-arm mode changes, so no answer outlives its event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "sim/ProjectFile.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/FeedbackDevicesAndMappings.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::FeedbackMessageFromSource;
using tessaron::Tessaron;
using tessaron_test::controller;
using tessaron_test::mapping;
using tessaron_test::otherController;
using tessaron_test::trackVolume;

constexpr int mappingCount = 200;

// A state of `count` CC mappings of the own track's volume, feedback to the controller.
std::string stateOfMappings(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (list.empty() ? "" : ",") + mapping(i % 128, trackVolume);
  return R"({"feedbackDeviceId":")" + std::to_string(controller) + R"(","mappings":[)" + list + "]}";
}

class FeedbackWiringTest : public tessaron_test::FeedbackDevicesInReaper {
 protected:
  // An instance on the track (its input chain if asked) that has found the track and holds the mappings.
  Tessaron& addInstanceWithMappings(int count, bool inputFx = false) {
    effect = addInstance(track, inputFx);
    EXPECT_TRUE(tickUntilItFindsItsTrack(effect));
    Tessaron& instance = plugin(effect);
    EXPECT_TRUE(instance.loadState(tessaron::parseStateText(stateOfMappings(count))));
    return instance;
  }

  int chunkReadsOf(const std::function<void()>& event) {
    reaper.clearCallLog();
    event();
    return reaper.callCount("GetTrackStateChunk");
  }

  // Whether a change of the mapped volume in REAPER reaches the instance's feedback now.
  bool volumeChangeGivesFeedback(Tessaron& instance) {
    int emitted = 0;
    const rx::Subscription counting =
        instance.feedbackMessages().subscribe([&emitted](const FeedbackMessageFromSource&) { ++emitted; });
    volume = volume == 0.5 ? 0.25 : 0.5;
    reaper.setTrackVolume(track, volume);
    // The mappings observe value changes on the main loop's run loop.
    reaper.runMainLoopCycle();
    counting.unsubscribe();
    return emitted > 0;
  }

  AEffect* effect = nullptr;
  double volume = 1.0;
};

// --- One read per event ---

// Brings the track to the arm and selection given, each announced as REAPER announces it.
void setArmAndSelection(sim::Driver& reaper, MediaTrack* track, bool armed, bool selected) {
  reaper.setTrackArm(track, armed);
  reaper.selectTrack(track, selected);
}

struct EventCase {
  const char* name;
  // Where the event starts: the arm and selection are chosen so that they differ after the event, which is where
  // the arm question needs the chunk.
  bool armed;
  bool selected;
  std::function<void(sim::Driver&, MediaTrack*, Tessaron&)> event;
};

class ChunkReadsPerEvent : public FeedbackWiringTest, public testing::WithParamInterface<EventCase> {};

TEST_P(ChunkReadsPerEvent, AreOneWhateverTheNumberOfMappings) {
  const EventCase& c = GetParam();
  Tessaron& instance = addInstanceWithMappings(mappingCount);
  setArmAndSelection(reaper, track, c.armed, c.selected);
  EXPECT_LE(chunkReadsOf([&] { c.event(reaper, track, instance); }), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChunkReadsPerEvent,
    testing::Values(
        EventCase{"Arm", false, false, [](sim::Driver& r, MediaTrack* t, Tessaron&) { r.setTrackArm(t, true); }},
        EventCase{"Disarm", true, true, [](sim::Driver& r, MediaTrack* t, Tessaron&) { r.setTrackArm(t, false); }},
        EventCase{"Select", false, false, [](sim::Driver& r, MediaTrack* t, Tessaron&) { r.selectTrack(t, true); }},
        EventCase{"Unselect", true, true,
                  [](sim::Driver& r, MediaTrack* t, Tessaron&) { r.selectTrack(t, false); }},
        EventCase{"Unbypass", true, false,
                  [](sim::Driver& r, MediaTrack* t, Tessaron&) {
                    r.setFxEnabled(t, 0, false);
                    r.clearCallLog();
                    r.setFxEnabled(t, 0, true);
                  }},
        EventCase{"FeedbackDeviceChange", true, false,
                  [](sim::Driver&, MediaTrack*, Tessaron& instance) {
                    instance.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(otherController));
                  }},
        EventCase{"SendFeedbackOnlyIfArmedChange", true, false,
                  // A state without the key loads it off.
                  [](sim::Driver&, MediaTrack*, Tessaron& instance) { instance.sendFeedbackOnlyIfArmed.set(true); }},
        EventCase{"StateLoad", true, false,
                  [](sim::Driver&, MediaTrack*, Tessaron& instance) {
                    EXPECT_TRUE(instance.loadState(tessaron::parseStateText(stateOfMappings(mappingCount))));
                  }}),
    [](const testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// REAPER opens the project: the instance is made from the track chunk and gets its state, then finds its track.
TEST_F(FeedbackWiringTest, AProjectOpenReadsTheChunkAtMostTwice) {
  addInstanceWithMappings(mappingCount);
  setArmAndSelection(reaper, track, true, false);
  const std::string project = sim::writeProjectFile(host);
  reaper.removeTrack(track);

  const int reads = chunkReadsOf([&] {
    ASSERT_EQ(sim::loadProjectFile(project, host), 1);
    track = GetTrack(nullptr, 0);
    ASSERT_TRUE(tickUntilItFindsItsTrack(host.instanceAt(track, 0)));
    reaper.runMainLoopCycles(3);
  });
  EXPECT_LE(reads, 2);
  EXPECT_EQ(plugin(host.instanceAt(track, 0)).mappings().size(), static_cast<std::size_t>(mappingCount));
}

// A long list makes the track's chunk longer than the first buffer a read gets, which REAPER refuses: the arm
// question reads it again with one it fits, and sees the auto-arm mode.
TEST_F(FeedbackWiringTest, AutoArmIsSeenWithAStateLongerThanTheFirstBuffer) {
  Tessaron& instance = addInstanceWithMappings(3000);
  instance.sendFeedbackOnlyIfArmed.set(true);
  reaper.selectTrack(track, true);
  reaper.setAutoArm(track, true);
  std::vector<char> buffer(16000000);
  ASSERT_TRUE(GetTrackStateChunk(track, buffer.data(), static_cast<int>(buffer.size()), true));
  ASSERT_GT(std::string(buffer.data()).size(), 1000000u);

  EXPECT_TRUE(instance.isFeedbackAllowed()) << "selected in auto-arm mode";
}

// --- The answers of the moment ---

enum class Step { Arm, Disarm, Select, Unselect, AutoArmOnSilently, Bypass, Unbypass };

struct AnswerCase {
  const char* name;
  bool inputFx;
  bool sendFeedbackOnlyIfArmed;
  // Each step, then whether a value change gives feedback afterwards.
  std::vector<std::pair<Step, bool>> steps;
};

class FeedbackAnswers : public FeedbackWiringTest, public testing::WithParamInterface<AnswerCase> {
 protected:
  void take(Step step) {
    switch (step) {
      case Step::Arm: return reaper.setTrackArm(track, true);
      case Step::Disarm: return reaper.setTrackArm(track, false);
      case Step::Select: return reaper.selectTrack(track, true);
      case Step::Unselect: return reaper.selectTrack(track, false);
      case Step::AutoArmOnSilently: return reaper.setAutoArm(track, true);
      case Step::Bypass: return reaper.setFxEnabled(track, 0, false);
      case Step::Unbypass: return reaper.setFxEnabled(track, 0, true);
    }
  }
};

TEST_P(FeedbackAnswers, FollowTheArmTheSelectionAndTheChainAtEachEvent) {
  const AnswerCase& c = GetParam();
  Tessaron& instance = addInstanceWithMappings(3, c.inputFx);
  instance.sendFeedbackOnlyIfArmed.set(c.sendFeedbackOnlyIfArmed);
  EXPECT_FALSE(volumeChangeGivesFeedback(instance)) << "at first";
  int index = 0;
  for (const auto& [step, feedback] : c.steps) {
    take(step);
    EXPECT_EQ(volumeChangeGivesFeedback(instance), feedback) << "after step " << index;
    ++index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FeedbackAnswers,
    testing::Values(
        AnswerCase{"ArmedOnlyIfArmed", false, true, {{Step::Arm, true}, {Step::Disarm, false}, {Step::Arm, true}}},
        AnswerCase{"SelectionAloneIsNoArm", false, true, {{Step::Select, false}, {Step::Unselect, false}}},
        // REAPER arms a track in auto-arm mode when it is selected; the arm question sees it already at the
        // selection's own event.
        AnswerCase{"AutoArmFollowsSelection",
                   false,
                   true,
                   {{Step::Select, false}, {Step::AutoArmOnSilently, false}, {Step::Bypass, false},
                    {Step::Unbypass, true}, {Step::Unselect, false}, {Step::Select, true}}},
        // Switched on without a word while armed and unselected: the next event sees the track as not armed.
        AnswerCase{"AutoArmOnUnselectedArmedTrack",
                   false,
                   true,
                   {{Step::Arm, true}, {Step::AutoArmOnSilently, true}, {Step::Bypass, false},
                    {Step::Unbypass, false}}},
        AnswerCase{"InputFxNeedsTheArm", true, false, {{Step::Arm, true}, {Step::Disarm, false}}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
