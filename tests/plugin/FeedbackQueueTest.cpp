// The feedback queue between REAPER's main thread and the audio thread: which messages of a batch go out, in which
// order, to which device, and how many per audio block.
#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <vector>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/plugin/FeedbackQueue.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

using kestrum::MidiMessage;
using kestrum::MidiOutputDevice;
using tessaron::FakeSource;
using tessaron::FeedbackMessageFromSource;
using tessaron::FeedbackQueue;

using Bytes = std::vector<std::vector<unsigned char>>;

class FeedbackQueueTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    reaper.setMidiOutput(5, "Controller");
    reaper.setMidiOutput(6, "Other controller");
  }

  static FeedbackMessageFromSource cc(const FakeSource& source, int number, int value) {
    return FeedbackMessageFromSource(&source, MidiMessage::controlChange(0, number, value));
  }

  // What the device got since the last call.
  Bytes sentTo(int output) {
    Bytes bytes;
    for (const sim::SentMidiMessage& message : reaper.sentMidi(output)) bytes.push_back(message.bytes);
    return bytes;
  }

  Bytes takeSent(int output) {
    Bytes bytes = sentTo(output);
    reaper.clearSentMidi();
    return bytes;
  }

  tessaron::RecordingOwner owner;
  FakeSource a{owner};
  FakeSource b{owner};
  FakeSource c{owner};
  FeedbackQueue queue;
};

TEST_F(FeedbackQueueTest, KeepsTheNewestMessagePerSourceAndSendsTheLatestChangedSourceFirst) {
  queue.enqueueNewestPerSource({cc(a, 1, 10), cc(b, 2, 20), cc(a, 1, 11), cc(c, 3, 30), cc(b, 2, 21)},
                               MidiOutputDevice(5));
  EXPECT_EQ(queue.sendQueued(), 2u);
  EXPECT_EQ(queue.sendQueued(), 1u);
  EXPECT_EQ(queue.sendQueued(), 0u);
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 2, 21}, {0xB0, 3, 30}, {0xB0, 1, 11}}));
}

TEST_F(FeedbackQueueTest, ANewSourceAtTheAddressOfADestroyedOneIsAnotherSource) {
  boost::optional<FakeSource> slot;
  slot.emplace(owner);
  const FeedbackMessageFromSource fromDestroyed = cc(*slot, 1, 10);
  slot = boost::none;
  slot.emplace(owner);
  const FeedbackMessageFromSource fromNew = cc(*slot, 1, 99);
  ASSERT_EQ(fromDestroyed.getSource(), fromNew.getSource());

  queue.enqueueNewestPerSource({fromDestroyed, fromNew}, MidiOutputDevice(5));
  queue.sendQueued();
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 1, 99}, {0xB0, 1, 10}}));
}

TEST_F(FeedbackQueueTest, SendsAtMostTwoItemsPerBlockAndNoEmptySecondMessage) {
  FakeSource d{owner};
  FakeSource e{owner};
  const auto fourteenBit = MidiMessage::controlChange14Bit(0, 7, 1000);
  queue.enqueueNewestPerSource({FeedbackMessageFromSource(&a, fourteenBit.first, fourteenBit.second), cc(b, 2, 2),
                                cc(c, 3, 3), cc(d, 4, 4), cc(e, 5, 5)},
                               MidiOutputDevice(5));

  EXPECT_EQ(queue.sendQueued(), 2u);
  EXPECT_EQ(takeSent(5), (Bytes{{0xB0, 5, 5}, {0xB0, 4, 4}}));
  EXPECT_EQ(queue.sendQueued(), 2u);
  EXPECT_EQ(takeSent(5), (Bytes{{0xB0, 3, 3}, {0xB0, 2, 2}}));
  EXPECT_EQ(queue.sendQueued(), 1u);
  // Both halves of a two-message item leave together.
  EXPECT_EQ(takeSent(5), (Bytes{{0xB0, 7, 1000 / 128}, {0xB0, 7 + 32, 1000 % 128}}));
}

TEST_F(FeedbackQueueTest, EachItemKeepsTheDeviceItWasQueuedFor) {
  queue.enqueueNewestPerSource({cc(a, 1, 1)}, MidiOutputDevice(5));
  queue.enqueueNewestPerSource({cc(a, 1, 2)}, MidiOutputDevice(6));
  queue.sendQueued();
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 1, 1}}));
  EXPECT_EQ(sentTo(6), (Bytes{{0xB0, 1, 2}}));
}

}  // namespace
