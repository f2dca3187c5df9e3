// Feedback crosses from REAPER's main thread, which batches and queues it, to the audio thread, which sends it: with
// both running at once, the items arrive in order (a newer value of a source may replace one that still waits, never
// the other way round), the last value arrives last, and nothing races.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using kestrum::HelperControlSurface;
using tessaron::FeedbackMessageFromSource;
using tessaron::Tessaron;
using std::chrono::milliseconds;

constexpr int controller = 5;

class FeedbackThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    HelperControlSurface::useClockForNewInstances([this] { return now; });
    PluginInReaper::SetUp();
    reaper.setMidiOutput(controller, "Controller");
  }

  void TearDown() override {
    stopAudio();
    PluginInReaper::TearDown();
    HelperControlSurface::useClockForNewInstances({});
  }

  // The host's audio thread: one block after another until stopped.
  void startAudio() {
    audio = std::thread([this] {
      while (!stopping) {
        host.runAudioBlock(64);
        ++audioBlocks;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
  }

  void stopAudio() {
    stopping = true;
    if (audio.joinable()) audio.join();
  }

  // Main thread only: the main loop's clock.
  rx::TimePoint now{};
  std::atomic<bool> stopping{false};
  std::atomic<long> audioBlocks{0};
  std::thread audio;
};

TEST_F(FeedbackThreadedTest, ValuesArriveInOrderAndTheLastOneLastWhileTheAudioThreadSends) {
  MediaTrack* track = reaper.addTrack("Synth");
  Tessaron& instance = plugin(addInstance(track));
  ASSERT_TRUE(instance.loadState(tessaron::parseStateText(
      R"({"feedbackDeviceId":"5","sendFeedbackOnlyIfArmed":false,"mappings":[)"
      R"({"source":{"type":0,"channel":0,"number":7},"target":{"type":2}}]})")));
  for (int i = 0; i < 3; ++i) {
    now += milliseconds(20);
    reaper.runMainLoopCycle();
  }
  std::vector<std::vector<unsigned char>> expected;
  instance.feedbackMessages().subscribe([&expected](const FeedbackMessageFromSource& message) {
    const kestrum::MidiMessage& first = message.getMessages()[0];
    expected.push_back({first.statusByte(), first.dataByte1(), first.dataByte2()});
  });
  for (int i = 0; i < 20; ++i) host.runAudioBlock();
  reaper.clearSentMidi();

  startAudio();
  // Each change is a batch of its own: the next cycle, 11 ms later, queues it. At least 200 changes, and until the
  // audio thread has been seen sending blocks during many of them (a busy machine may leave it unscheduled for a
  // long while).
  constexpr int leastChanges = 200;
  tessaron_test::RaceRounds race(leastChanges, 100);
  while (race.goOn()) {
    const long blocksBefore = audioBlocks.load();
    reaper.setTrackVolume(track, (race.rounds() % leastChanges + 1) / 100.0);
    reaper.runMainLoopCycle();
    now += milliseconds(11);
    reaper.runMainLoopCycle();
    race.roundEnded(audioBlocks.load() != blocksBefore);
  }
  const auto lastSent = [this] {
    const std::vector<sim::SentMidiMessage> sent = reaper.sentMidi(controller);
    return sent.empty() ? std::vector<unsigned char>{} : sent.back().bytes;
  };
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(race.rounds()));
  EXPECT_TRUE(race.ranItsCourse()) << "the audio thread did not send while the values changed: " << race.summary();
  tessaron_test::waitUntil([&] { return lastSent() == expected.back(); });
  stopAudio();
  // Whatever still waited leaves now.
  for (int i = 0; i < 20; ++i) host.runAudioBlock();

  std::vector<std::vector<unsigned char>> sent;
  for (const sim::SentMidiMessage& message : reaper.sentMidi(controller)) sent.push_back(message.bytes);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), expected.back());
  // The values sent are the emitted ones, in their order, some left out.
  auto next = expected.begin();
  for (const std::vector<unsigned char>& bytes : sent) {
    next = std::find(next, expected.end(), bytes);
    ASSERT_NE(next, expected.end()) << "sent out of order or never emitted: " << int(bytes[2]);
    ++next;
  }
}

}  // namespace
