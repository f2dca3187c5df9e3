// The feedback queue with its two threads running at once: the main thread queues batch after batch, replacing the
// items that still wait, while the audio thread takes them. No value may overtake a newer one of its source, none
// may leave twice, the backlog stays within the sources, and each source's last value arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "platform/reaper/ReaperFunctions.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/plugin/FeedbackQueue.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using kestrum::MidiMessage;
using tessaron::FakeSource;
using tessaron::FeedbackMessageFromSource;

constexpr int sourceCount = 16;
constexpr int batchCount = 20000;
constexpr int feedbackDevice = 5;

// REAPER's open output as the audio thread sees it. Source i's value v arrives as two messages on controller i: the
// low 7 bits on channel 1, then the high ones on channel 2. Only the audio thread writes, the test reads after it
// ended.
class ValueOutput : public midi_Output {
 public:
  void Send(unsigned char status, unsigned char d1, unsigned char d2, int) override {
    if (status == 0xB0) {
      low_ = d2;
      return;
    }
    const int value = d2 * 128 + low_;
    if (value <= last[d1]) {
      ++notNewer;
    }
    last[d1] = value;
    ++received;
  }
  void BeginBlock() override {}
  void EndBlock(int, double, double) override {}
  void SendMsg(MIDI_event_t*, int) override {}
  void Destroy() override {}

  std::vector<int> last = std::vector<int>(sourceCount, 0);
  int notNewer = 0;
  long received = 0;

 private:
  int low_ = 0;
};

ValueOutput* openOutput = nullptr;

midi_Output* getOpenOutput(int id) { return id == feedbackDevice ? openOutput : nullptr; }

class FeedbackQueueThreadedTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    openOutput = &output;
    reapersGetMidiOutput = GetMidiOutput;
    GetMidiOutput = &getOpenOutput;
  }

  void TearDown() override {
    GetMidiOutput = reapersGetMidiOutput;
    openOutput = nullptr;
    SimulatedReaper::TearDown();
  }

  ValueOutput output;
  decltype(GetMidiOutput) reapersGetMidiOutput = nullptr;
};

TEST_F(FeedbackQueueThreadedTest, NewerValuesReplaceWaitingOnesWhileTheAudioThreadTakesThem) {
  tessaron::RecordingOwner owner;
  std::vector<std::unique_ptr<FakeSource>> sources;
  for (int i = 0; i < sourceCount; ++i) sources.push_back(std::make_unique<FakeSource>(owner));
  tessaron::FeedbackQueue queue;

  std::atomic<bool> queueing{true};
  std::atomic<long> takes{0};
  std::thread audio([&queue, &queueing, &takes] {
    while (queueing.load()) {
      queue.sendQueued();
      ++takes;
    }
    while (queue.sendQueued() != 0) {
    }
  });
  std::size_t mostWaiting = 0;
  std::vector<FeedbackMessageFromSource> batch;
  // Every 100 batches the main thread waits until the audio thread has taken once more: a busy machine could
  // otherwise leave it unscheduled until all batches are queued.
  bool audioTook = true;
  long takesBefore = takes.load();
  for (int value = 1; value <= batchCount && audioTook; ++value) {
    if (value % 100 == 0) {
      audioTook = tessaron_test::waitUntil([&] { return takes.load() > takesBefore + 1; });
      takesBefore = takes.load();
    }
    batch.clear();
    // Every batch changes a different part of the sources, so places are taken, spent, reclaimed and reused.
    for (int i = 0; i < sourceCount; ++i) {
      if ((i + value) % 3 != 0 || value == batchCount) {
        batch.emplace_back(sources[i].get(), MidiMessage::controlChange(0, i, value % 128),
                           MidiMessage::controlChange(1, i, value / 128));
      }
    }
    queue.enqueueNewestPerSource(batch, kestrum::MidiOutputDevice(feedbackDevice));
    mostWaiting = std::max(mostWaiting, queue.waitingItems());
  }
  queueing.store(false);
  audio.join();

  ASSERT_TRUE(audioTook) << "the audio thread stopped taking";
  EXPECT_LE(mostWaiting, static_cast<std::size_t>(sourceCount));
  EXPECT_EQ(output.notNewer, 0);
  EXPECT_EQ(output.last, std::vector<int>(sourceCount, batchCount));
  EXPECT_GT(output.received, sourceCount);
  EXPECT_EQ(queue.waitingItems(), 0u);
}

}  // namespace
