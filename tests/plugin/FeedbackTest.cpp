// Feedback of an instance inside the simulated REAPER: when it is allowed, how target changes are batched for 10 ms
// and thinned out to the newest message per source, how the audio blocks send them, and what happens to pending
// feedback when the device or the instance goes. The main loop runs on a clock that moves only when a test moves it.
#include <gtest/gtest.h>

#include <picojson.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/FeedbackDevicesAndMappings.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::FeedbackMessageFromSource;
using tessaron::Tessaron;
using std::chrono::milliseconds;

using Bytes = std::vector<std::vector<unsigned char>>;

using tessaron_test::controller;
using tessaron_test::mapping;
using tessaron_test::otherController;
using tessaron_test::trackPan;
using tessaron_test::trackVolume;

// The tests act in stages: change something in REAPER, let flushBatch pass the change through the
// batch into the queue, run audio blocks to send it, then read the simulated outputs. Main loop
// and audio blocks run one after the other on the test's own thread, so each result depends only
// on the order of the calls.
class FeedbackTest : public tessaron_test::FeedbackDevicesInReaper {
 protected:
  // An instance on the track, located, with the given mappings and feedback to the controller while armed.
  Tessaron& addConfiguredInstance(const std::vector<std::string>& mappings, MediaTrack* on = nullptr) {
    // Without `on` the instance goes to the fixture's own track, and the same choice decides below
    // which track gets armed.
    AEffect* effect = addInstance(on ? on : track);
    Tessaron& instance = plugin(effect);
    std::string list;
    // Each mapping is a JSON object already, so joining them with commas gives the array's
    // content. An empty list gives "mappings":[].
    for (const std::string& each : mappings) list += (list.empty() ? "" : ",") + each;
    // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and cannot stand in
    // a function that returns a reference.
    EXPECT_TRUE(instance.loadState(tessaron::parseStateText(R"({"feedbackDeviceId":")" +
                                                             std::to_string(controller) + R"(","mappings":[)" +
                                                             list + "]}")));
    reaper.setTrackArm(on ? on : track, true);
    settle();
    return instance;
  }

  // Lets every pending change, batch and queued item run its course, then forgets what was sent.
  void settle() {
    // Each step is longer than the 10 ms a batch waits, so a batch begun in one cycle is due in
    // the next. The further cycles are for changes that only come up on the way.
    for (int i = 0; i < 4; ++i) {
      now += milliseconds(20);
      reaper.runMainLoopCycle();
    }
    // At two items per block, as FiveItemsLeaveInThreeAudioBlocks expects, 20 blocks empty a queue
    // of up to 40 items. A test with more sources needs more blocks here.
    for (int i = 0; i < 20; ++i) host.runAudioBlock();
    reaper.clearSentMidi();
  }

  // The batch's first main-loop cycle and the one 10 ms later, which flushes it to the queue.
  void flushBatch() {
    // This cycle comes before the clock moves because the 10 ms count from the moment the change
    // enters the batch. Afterwards the items are only queued; a test still has to run an audio
    // block to see them sent.
    reaper.runMainLoopCycle();
    now += milliseconds(10);
    reaper.runMainLoopCycle();
  }

  Bytes sentTo(int output) {
    Bytes bytes;
    for (const sim::SentMidiMessage& message : reaper.sentMidi(output)) bytes.push_back(message.bytes);
    return bytes;
  }

  // Emptying the record makes successive calls return only what came in between, which lets a test
  // count block by block.
  Bytes takeSent(int output) {
    Bytes bytes = sentTo(output);
    reaper.clearSentMidi();
    return bytes;
  }

  // Records what the instance's sources hand in, before any batching.
  void recordFeedbackOf(Tessaron& instance) {
    // Subscribe after the instance has settled, as addConfiguredInstance leaves it, or the
    // messages from loading and arming are counted too.
    instance.feedbackMessages().subscribe(
        [this](const FeedbackMessageFromSource& message) { emitted.push_back(message); });
  }

  // An item can carry several MIDI messages. Only the first is compared, which is enough for the
  // mappings here, whose items are sent as a single message.
  static std::vector<unsigned char> bytesOf(const FeedbackMessageFromSource& message) {
    const kestrum::MidiMessage& first = message.getMessages()[0];
    return {first.statusByte(), first.dataByte1(), first.dataByte2()};
  }

  // In the order handed in. settle() does not empty it, so a test that counts anew has to clear it
  // itself.
  std::vector<FeedbackMessageFromSource> emitted;
};

// --- When feedback is allowed ---

enum class OwnFx { Enabled, Disabled, NotFound };
// AutoArmSelected never arms the track directly: it is in auto-arm mode and selected, which has to
// count as armed.
enum class Arm { Unarmed, Armed, AutoArmSelected };

// The table fills these by position, and the last three are all bool, so a swapped pair would
// still compile. The name becomes part of the test's name and must be unique, with no spaces or
// dashes.
struct AllowedCase {
  std::string name;
  bool device;
  OwnFx ownFx;
  Arm arm;
  bool inputFx;
  bool onlyIfArmed;
  bool allowed;
};

class FeedbackAllowed : public FeedbackTest, public testing::WithParamInterface<AllowedCase> {};

TEST_P(FeedbackAllowed, FollowsTheDeviceTheOwnFxTheArmAndTheChain) {
  const AllowedCase& c = GetParam();
  const int fx = host.addInstance(track, c.inputFx);
  Tessaron& instance = plugin(host.instanceAt(track, fx));
  // The instance learns its place during a main-loop cycle. Checking the chain right after makes a
  // misplaced instance fail here and not as a puzzling answer below.
  reaper.runMainLoopCycle();
  ASSERT_EQ(instance.isInputFx(), c.inputFx);
  if (c.device) instance.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(controller));
  instance.sendFeedbackOnlyIfArmed.set(c.onlyIfArmed);
  if (c.arm == Arm::Armed) reaper.setTrackArm(track, true);
  // The mode is set before the selection, so that it is already on when the selection is
  // announced; a change of the mode itself is announced to nobody.
  if (c.arm == Arm::AutoArmSelected) {
    reaper.setAutoArm(track, true);
    reaper.selectTrack(track, true);
  }
  if (c.ownFx == OwnFx::Disabled) reaper.setFxEnabled(track, fx, false);
  // The instance outlives its entry in the chain: it can still be asked, but no longer finds its
  // own FX.
  if (c.ownFx == OwnFx::NotFound) reaper.removeFx(track, fx);
  ASSERT_EQ(instance.ownFx().is_initialized(), c.ownFx != OwnFx::NotFound);

  EXPECT_EQ(instance.isFeedbackAllowed(), c.allowed);
}

// The rows amount to: a device is set, the own FX is not known to be disabled, and either the
// track is armed or the instance is in the normal chain with onlyIfArmed off. UnarmedAlways passes
// by that last way; InputFxUnarmedEvenIfAlways has the same settings in the input chain and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedbackAllowed,
    testing::Values(
        AllowedCase{"NoDevice", false, OwnFx::Enabled, Arm::Armed, false, false, false},
        AllowedCase{"OwnFxDisabled", true, OwnFx::Disabled, Arm::Armed, false, false, false},
        AllowedCase{"OwnFxDisabledUnarmed", true, OwnFx::Disabled, Arm::Unarmed, false, false, false},
        AllowedCase{"OwnFxNotFoundCountsAsEnabled", true, OwnFx::NotFound, Arm::Armed, false, true, true},
        AllowedCase{"OwnFxNotFoundUnarmed", true, OwnFx::NotFound, Arm::Unarmed, false, false, true},
        AllowedCase{"Armed", true, OwnFx::Enabled, Arm::Armed, false, true, true},
        AllowedCase{"AutoArmSelected", true, OwnFx::Enabled, Arm::AutoArmSelected, false, true, true},
        AllowedCase{"UnarmedOnlyIfArmed", true, OwnFx::Enabled, Arm::Unarmed, false, true, false},
        AllowedCase{"UnarmedAlways", true, OwnFx::Enabled, Arm::Unarmed, false, false, true},
        AllowedCase{"InputFxArmed", true, OwnFx::Enabled, Arm::Armed, true, true, true},
        AllowedCase{"InputFxAutoArmSelected", true, OwnFx::Enabled, Arm::AutoArmSelected, true, true, true},
        AllowedCase{"InputFxUnarmedEvenIfAlways", true, OwnFx::Enabled, Arm::Unarmed, true, false, false}),
    [](const testing::TestParamInfo<AllowedCase>& info) { return info.param.name; });

TEST_F(FeedbackTest, TargetChangesReachTheDeviceOnlyWhileFeedbackIsAllowed) {
  // Set up by hand because addConfiguredInstance would arm the track, and this test starts
  // unarmed.
  AEffect* effect = addInstance(track);
  Tessaron& instance = plugin(effect);
  ASSERT_TRUE(instance.loadState(tessaron::parseStateText(R"({"feedbackDeviceId":"5","mappings":[)" +
                                                          mapping(7, trackVolume) + "]}")));
  settle();

  reaper.setTrackVolume(track, 0.5);
  settle();
  EXPECT_TRUE(sentTo(controller).empty()) << "unarmed";

  reaper.setTrackArm(track, true);
  now += milliseconds(20);
  reaper.runMainLoopCycle();
  reaper.runMainLoopCycle();
  host.runAudioBlock();
  EXPECT_EQ(takeSent(controller).size(), 1u) << "arming sends the current value";

  // The record was emptied after arming, so the one message counted below belongs to this change.
  reaper.setTrackVolume(track, 0.25);
  flushBatch();
  host.runAudioBlock();
  EXPECT_EQ(takeSent(controller).size(), 1u) << "armed";

  reaper.setFxEnabled(track, 0, false);
  reaper.setTrackVolume(track, 0.125);
  settle();
  EXPECT_TRUE(sentTo(controller).empty()) << "own FX disabled";
}

// --- Batching and thinning out ---

TEST_F(FeedbackTest, TwoHundredChangesWithinTenMillisecondsGiveOneMessageWithTheLastValue) {
  Tessaron& instance = addConfiguredInstance({mapping(7, trackVolume)});
  recordFeedbackOf(instance);
  // One change per main-loop cycle, 40 µs apart: 8 ms in all.
  for (int i = 1; i <= 200; ++i) {
    reaper.setTrackVolume(track, i / 100.0);
    reaper.runMainLoopCycle();
    // Audio blocks run all along, so an item queued too early would be sent and show up in the
    // check after the loop.
    host.runAudioBlock();
    now += std::chrono::microseconds(40);
  }
  ASSERT_EQ(emitted.size(), 200u);
  EXPECT_TRUE(sentTo(controller).empty()) << "the batch waits 10 ms";

  // The loop moved the clock by 200 x 40 µs = 8 ms, so this makes 10 ms since the first change but
  // only about 2 ms since the last. The batch is due all the same: later changes do not extend its
  // wait.
  now += milliseconds(2);
  reaper.runMainLoopCycle();
  // One block would do for a single item; the others would bring out any surplus ones.
  for (int i = 0; i < 3; ++i) host.runAudioBlock();
  EXPECT_EQ(sentTo(controller), Bytes{bytesOf(emitted.back())});
  // Without this, a queue that kept the first value could pass too, if both values gave the same
  // bytes.
  EXPECT_NE(bytesOf(emitted.front()), bytesOf(emitted.back()));
}

TEST_F(FeedbackTest, TwoSourcesInOneBatchGiveTwoItemsTheLaterChangedFirst) {
  addConfiguredInstance({mapping(7, trackVolume), mapping(10, trackPan)});
  reaper.setTrackPan(track, -0.5);
  reaper.setTrackVolume(track, 0.5);
  // Pan changes again after the volume, so its source is the latest changed: controller 10 leaves
  // first, then 7, and the earlier pan value is not sent.
  reaper.setTrackPan(track, 0.5);
  flushBatch();
  host.runAudioBlock();
  const Bytes sent = takeSent(controller);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][1], 10);
  EXPECT_EQ(sent[1][1], 7);
}

TEST_F(FeedbackTest, FiveItemsLeaveInThreeAudioBlocks) {
  addConfiguredInstance({mapping(1, trackVolume), mapping(2, trackVolume), mapping(3, trackVolume),
                         mapping(4, trackVolume), mapping(5, trackVolume)});
  // One change moves all five mappings, but each has a source of its own, so nothing is thinned
  // out and five items are queued.
  reaper.setTrackVolume(track, 0.5);
  flushBatch();
  std::vector<int> numbersPerBlock;
  // The blocks carry 5 and 4, then 3 and 2, then 1. The fourth, empty block shows that no item is
  // left over or sent twice.
  for (const std::size_t expected : {2u, 2u, 1u, 0u}) {
    host.runAudioBlock();
    const Bytes sent = takeSent(controller);
    EXPECT_EQ(sent.size(), expected);
    for (const auto& message : sent) numbersPerBlock.push_back(message[1]);
  }
  // The mappings react in list order, so the last one's source changed last.
  EXPECT_EQ(numbersPerBlock, (std::vector<int>{5, 4, 3, 2, 1}));
}

// --- Pending feedback when the device or the instance goes ---

TEST_F(FeedbackTest, ABatchPendingWhenTheDeviceIsClearedIsDropped) {
  Tessaron& instance = addConfiguredInstance({mapping(7, trackVolume)});
  reaper.setTrackVolume(track, 0.5);
  reaper.runMainLoopCycle();
  instance.feedbackDevice.set(nullptr);
  settle();
  EXPECT_TRUE(sentTo(controller).empty());
}

TEST_F(FeedbackTest, QueuedItemsStillGoToTheDeviceTheyWereQueuedFor) {
  Tessaron& instance = addConfiguredInstance({mapping(7, trackVolume)});
  reaper.setTrackVolume(track, 0.5);
  flushBatch();
  // The item is already queued and keeps the device it was queued with. The change itself starts a
  // new batch for the other device, which has to wait its own 10 ms.
  instance.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(otherController));
  host.runAudioBlock();
  EXPECT_EQ(takeSent(controller).size(), 1u);
  EXPECT_TRUE(sentTo(otherController).empty());

  // The new device gets the current value, once its own batch is through.
  flushBatch();
  host.runAudioBlock();
  EXPECT_TRUE(sentTo(controller).empty());
  EXPECT_EQ(sentTo(otherController).size(), 1u);
}

TEST_F(FeedbackTest, AnInstanceDestroyedWithABatchPendingQueuesAndSendsNothing) {
  // Another instance keeps REAPER's main loop (and the pending flush's run loop) alive.
  MediaTrack* otherTrack = reaper.addTrack("Other");
  addConfiguredInstance({}, otherTrack);
  // Set up by hand because closeInstance needs the effect pointer, which addConfiguredInstance
  // does not return.
  AEffect* effect = addInstance(track);
  ASSERT_TRUE(plugin(effect).loadState(tessaron::parseStateText(R"({"feedbackDeviceId":"5","mappings":[)" +
                                                                mapping(7, trackVolume) + "]}")));
  reaper.setTrackArm(track, true);
  settle();

  reaper.setTrackVolume(track, 0.5);
  reaper.runMainLoopCycle();
  host.closeInstance(effect);
  settle();
  EXPECT_TRUE(sentTo(controller).empty());
}

// --- Resending all feedback ---

TEST_F(FeedbackTest, SendAllFeedbackResendsEveryMappingInListOrderOnlyWithADevice) {
  // Pan on controller 10 stands before volume on 7, so list order cannot be mistaken for
  // controller order.
  Tessaron& instance = addConfiguredInstance({mapping(10, trackPan), mapping(7, trackVolume)});
  recordFeedbackOf(instance);
  instance.sendAllFeedback();
  // No main-loop cycle is needed: the sources hand in their messages during the call, before any
  // batching.
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0].getSource(), instance.mappings()[0]->source.get().get());
  EXPECT_EQ(emitted[1].getSource(), instance.mappings()[1]->source.get().get());
  settle();

  instance.feedbackDevice.set(nullptr);
  settle();
  // Drops the two messages from the first call and whatever the device change gave, so the check
  // sees the second call alone.
  emitted.clear();
  instance.sendAllFeedback();
  EXPECT_TRUE(emitted.empty());
}

}  // namespace
