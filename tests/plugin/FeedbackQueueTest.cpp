// The feedback queue between REAPER's main thread and the audio thread: which messages of a batch go out, in which
// order, to which device, and how many per audio block; and that a controller never falls behind its sources.
#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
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

  // Sources that follow values changing in REAPER (automation moving motor faders, say): each batch carries the
  // newest value of each source that changed in it, 30 or 100 batches a second, while the audio blocks send. The
  // timeline runs in samples at 44.1 kHz.
  struct Load {
    int sources;
    int batchesPerSecond;
    int blockSize;
    int seconds;
    // Whether every source changes in every batch; else about three in four do.
    bool allChange;
  };

  struct Outcome {
    std::size_t mostWaiting = 0;
    // Checks of a batch whose newest values had not all left (sources / 2, rounded up) blocks after it was queued.
    int lateBatches = 0;
    // Each source's newest queued value, and the value the controller got last, after the load ended and the
    // blocks that follow sent what waited.
    std::vector<int> lastQueued;
    std::vector<int> lastSent;
  };

  // Source i's value v is two messages, the low 7 bits on channel 1, controller i, then the high ones on channel 2.
  static FeedbackMessageFromSource numbered(const FakeSource& source, int number, int value) {
    return FeedbackMessageFromSource(&source, MidiMessage::controlChange(0, number, value % 128),
                                     MidiMessage::controlChange(1, number, value / 128));
  }

  // Notes in `lastSent` what the controller got since the last call.
  void readSentValues(std::vector<int>& lastSent) {
    int low = 0;
    for (const std::vector<unsigned char>& bytes : takeSent(5)) {
      if (bytes[0] == 0xB0) {
        low = bytes[2];
      } else {
        lastSent[bytes[1]] = bytes[2] * 128 + low;
      }
    }
  }

  // What each source's value must have reached on the controller once the blocks have run.
  struct Check {
    std::size_t dueAfterBlock;
    std::vector<int> newest;
  };

  // Takes the checks due after the blocks run so far and counts those the controller has not reached.
  static int countLateBatches(std::deque<Check>& checks, std::size_t blocks, const std::vector<int>& lastSent) {
    int late = 0;
    for (; !checks.empty() && checks.front().dueAfterBlock <= blocks; checks.pop_front()) {
      const std::vector<int>& newest = checks.front().newest;
      for (std::size_t i = 0; i < newest.size(); ++i) {
        if (lastSent[i] < newest[i]) {
          ++late;
          break;
        }
      }
    }
    return late;
  }

  Outcome run(const Load& load) {
    std::vector<std::unique_ptr<FakeSource>> sources;
    for (int i = 0; i < load.sources; ++i) sources.push_back(std::make_unique<FakeSource>(owner));
    Outcome outcome;
    outcome.lastQueued.assign(load.sources, -1);
    outcome.lastSent.assign(load.sources, -1);
    const std::size_t blocksToCatchUp = (load.sources + 1) / 2;
    std::deque<Check> checks;
    const double samplesPerBatch = 44100.0 / load.batchesPerSecond;
    const long long end = 44100LL * load.seconds;
    double nextBatchAt = 0;
    long long nextBlockAt = 0;
    std::size_t blocks = 0;
    for (int batchNumber = 1;;) {
      if (nextBatchAt <= static_cast<double>(nextBlockAt) && nextBatchAt < static_cast<double>(end)) {
        std::vector<FeedbackMessageFromSource> batch;
        for (int i = 0; i < load.sources; ++i) {
          if (load.allChange || (i + batchNumber) % 4 != 0) {
            batch.push_back(numbered(*sources[i], i, batchNumber));
            outcome.lastQueued[i] = batchNumber;
          }
        }
        queue.enqueueNewestPerSource(batch, MidiOutputDevice(5));
        outcome.mostWaiting = std::max(outcome.mostWaiting, queue.waitingItems());
        checks.push_back(Check{blocks + blocksToCatchUp, outcome.lastQueued});
        ++batchNumber;
        nextBatchAt += samplesPerBatch;
        continue;
      }
      if (nextBlockAt >= end) break;
      queue.sendQueued();
      ++blocks;
      nextBlockAt += load.blockSize;
      readSentValues(outcome.lastSent);
      outcome.lateBatches += countLateBatches(checks, blocks, outcome.lastSent);
    }
    // The values stop changing (the transport stops): what waits leaves within the blocks it needs.
    for (std::size_t block = 0; block < blocksToCatchUp; ++block) queue.sendQueued();
    readSentValues(outcome.lastSent);
    return outcome;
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

TEST_F(FeedbackQueueTest, ANewerMessageOfAWaitingSourceReplacesItsItemInItsPlace) {
  queue.enqueueNewestPerSource({cc(a, 1, 10), cc(b, 2, 20), cc(c, 3, 30)}, MidiOutputDevice(5));
  queue.enqueueNewestPerSource({cc(c, 3, 31), cc(b, 2, 21)}, MidiOutputDevice(5));
  EXPECT_EQ(queue.waitingItems(), 3u);
  EXPECT_EQ(queue.sendQueued(), 2u);
  EXPECT_EQ(takeSent(5), (Bytes{{0xB0, 3, 31}, {0xB0, 2, 21}}));

  // The item of a, still waiting, takes the newer value; c's item has left, so c queues anew behind it.
  queue.enqueueNewestPerSource({cc(c, 3, 32), cc(a, 1, 11)}, MidiOutputDevice(5));
  EXPECT_EQ(queue.waitingItems(), 2u);
  EXPECT_EQ(queue.sendQueued(), 2u);
  EXPECT_EQ(queue.sendQueued(), 0u);
  EXPECT_EQ(takeSent(5), (Bytes{{0xB0, 1, 11}, {0xB0, 3, 32}}));
}

TEST_F(FeedbackQueueTest, EachItemKeepsTheDeviceItWasQueuedFor) {
  queue.enqueueNewestPerSource({cc(a, 1, 1)}, MidiOutputDevice(5));
  queue.enqueueNewestPerSource({cc(a, 1, 2)}, MidiOutputDevice(6));
  queue.sendQueued();
  EXPECT_EQ(sentTo(5), (Bytes{{0xB0, 1, 1}}));
  EXPECT_EQ(sentTo(6), (Bytes{{0xB0, 1, 2}}));
}

// Eight motor faders following automated volumes, 30 batches a second and a block of 512 samples at 44.1 kHz: 240
// items queued a second and 172 sent. Had every batch's items waited their turn, 4,080 would wait after the minute
// (some 24 s behind), and the faders would go on moving long after the transport stopped.
TEST_F(FeedbackQueueTest, MotorFadersFollowingAutomationNeverFallBehind) {
  const Outcome outcome = run(Load{8, 30, 512, 60, true});
  EXPECT_LE(outcome.mostWaiting, 8u);
  EXPECT_EQ(outcome.lateBatches, 0);
  EXPECT_EQ(outcome.lastSent, outcome.lastQueued);
  EXPECT_EQ(queue.sendQueued(), 0u);
}

TEST_F(FeedbackQueueTest, TheBacklogStaysWithinTheSourcesAndTheNewestValueArrivesLast) {
  const std::vector<Load> loads = {
      {1, 100, 2048, 4, true}, {1, 30, 64, 4, true},   {3, 100, 2048, 4, true}, {8, 100, 512, 4, true},
      {8, 30, 2048, 4, false}, {8, 30, 64, 4, false},  {64, 30, 512, 4, true}, {64, 100, 2048, 4, false},
      {64, 100, 64, 4, true},  {128, 30, 1024, 4, false},
  };
  for (const Load& load : loads) {
    SCOPED_TRACE(std::to_string(load.sources) + " sources, " + std::to_string(load.batchesPerSecond) +
                 " batches a second, blocks of " + std::to_string(load.blockSize) +
                 (load.allChange ? "" : ", some sources unchanged in each batch"));
    const Outcome outcome = run(load);
    EXPECT_LE(outcome.mostWaiting, static_cast<std::size_t>(load.sources));
    EXPECT_EQ(outcome.lateBatches, 0);
    EXPECT_EQ(outcome.lastSent, outcome.lastQueued);
    EXPECT_EQ(queue.sendQueued(), 0u);
  }
}

}  // namespace
