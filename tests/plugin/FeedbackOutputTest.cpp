// The feedback output on its own, batching on a run loop whose clock the test moves: what leaves for the controller,
// when, in which order, and what is dropped. The simulated REAPER only provides the MIDI output devices.
#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <chrono>
#include <memory>
#include <vector>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/FeedbackOutput.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace tessaron {
namespace {

using Bytes = std::vector<std::vector<unsigned char>>;
using std::chrono::milliseconds;

// Runs the output by hand, without threads: emitCc adds messages to the open batch, advance moves
// the clock and runs what the loop then has due, and runBlocks stands in for the audio blocks that
// send the queue to the devices. A test has to advance before it runs blocks, or nothing is queued
// yet; only a full batch needs no advance.
class FeedbackOutputTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    reaper.setMidiOutput(5, "Controller");
    reaper.setMidiOutput(6, "Other controller");
    feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(5));
    batching = output.batchOn(loop.scheduler(), alive->acquire());
  }

  void TearDown() override {
    batching.unsubscribe();
    SimulatedReaper::TearDown();
  }

  void emitCc(const FakeSource& source, int number, int value) {
    output.emit(FeedbackMessageFromSource(&source, kestrum::MidiMessage::controlChange(0, number, value)));
  }

  // Moves the loop's clock and runs what is due then.
  void advance(milliseconds by) {
    now += by;
    // Each call runs one due item, so this goes on until none is left; all of them see the clock
    // already at its new time.
    while (loop.dispatchOneIfDue()) {
    }
  }

  // Runs audio blocks until nothing is left; the number of items each block sent.
  std::vector<std::size_t> runBlocks() {
    std::vector<std::size_t> perBlock;
    while (const std::size_t sent = output.sendQueued()) perBlock.push_back(sent);
    return perBlock;
  }

  Bytes sentTo(int device) {
    Bytes bytes;
    for (const sim::SentMidiMessage& message : reaper.sentMidi(device)) bytes.push_back(message.bytes);
    return bytes;
  }

  rx::TimePoint now{};
  rx::RunLoop loop{[this] { return now; }};
  Property<std::shared_ptr<kestrum::MidiOutputDevice>> feedbackDevice;
  FeedbackOutput output{feedbackDevice};
  std::unique_ptr<AliveToken> alive = std::make_unique<AliveToken>();
  rx::Subscription batching;
  RecordingOwner owner;
  FakeSource a{owner};
  FakeSource b{owner};
  FakeSource c{owner};
};

TEST_F(FeedbackOutputTest, ABurstLeavesAfterTenMillisecondsAsTheNewestValuePerSourceTwoPerBlock) {
  for (int value = 0; value < 200; ++value) emitCc(a, 1, value % 128);
  emitCc(c, 3, 30);
  emitCc(b, 2, 20);
  advance(milliseconds(9));
  EXPECT_TRUE(runBlocks().empty());

  advance(milliseconds(1));
  // Each source makes one item. The last change came from b, so it leads and c fills the first
  // block; a follows with its 200th value, 199 % 128 = 71.
  EXPECT_EQ(runBlocks(), (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 2, 20}, {0xB0, 3, 30}, {0xB0, 1, 199 % 128}}));
}

TEST_F(FeedbackOutputTest, AFullBatchLeavesAtOnce) {
  // Messages are counted here, not sources: all come from a, reach the limit together and shrink
  // to one item while the clock stands still.
  for (int value = 0; value < FeedbackOutput::batchMaxItemCount; ++value) emitCc(a, 1, value % 128);
  EXPECT_EQ(runBlocks(), std::vector<std::size_t>{1});
}

TEST_F(FeedbackOutputTest, ABatchGoesToTheDeviceChosenWhenItLeavesAndNowhereWithoutOne) {
  emitCc(a, 1, 10);
  advance(milliseconds(10));
  // The first batch is already queued for device 5 but not sent, since blocks run only at the end;
  // this change must not redirect it.
  feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(6));
  emitCc(a, 1, 11);
  advance(milliseconds(10));
  feedbackDevice.set(nullptr);
  emitCc(a, 1, 12);
  advance(milliseconds(10));
  runBlocks();
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 1, 10}}));
  EXPECT_EQ(sentTo(6), (Bytes{{0xB0, 1, 11}}));
}

TEST_F(FeedbackOutputTest, NothingIsQueuedOnceItsOwnerIsGone) {
  emitCc(a, 1, 10);
  // The token goes while the batch waits and its subscription still stands, so the batch must find
  // its owner gone when it comes due.
  alive.reset();
  advance(milliseconds(10));
  EXPECT_TRUE(runBlocks().empty());
}

}  // namespace
}  // namespace tessaron
