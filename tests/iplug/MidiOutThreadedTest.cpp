#include "TestPlug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/threads/WaitUntil.h"

namespace {

// MIDI passed on during the host's MIDI calls on one thread leaves, complete and in order, from audio blocks running
// on another.
TEST(MidiOutThreadedTest, MessagesQueuedOnTheMidiThreadLeaveFromTheAudioThreadInOrder) {
  HostedPlug hosted;
  hosted.plug->echoesMidi = true;
  constexpr int messageCount = 2000;
  std::atomic<bool> midiDone{false};
  std::atomic<long> blocks{0};
  std::atomic<bool> audioRan{true};

  std::thread midiThread([&] {
    long blocksBefore = blocks.load();
    for (int i = 0; i < messageCount && audioRan.load(); ++i) {
      // Every 20 messages the MIDI thread waits until the audio thread has run a block since the last wait: a busy
      // machine could otherwise leave it unscheduled until every message is queued.
      if (i % 20 == 19) {
        audioRan = tessaron_test::waitUntil([&] { return blocks.load() > blocksBefore + 1; });
        blocksBefore = blocks.load();
      }
      VstMidiEvent event{};
      event.type = kVstMidiType;
      event.deltaFrames = i % 64;
      event.midiData[0] = static_cast<char>(0xB0);
      event.midiData[1] = static_cast<char>(i / 128);
      event.midiData[2] = static_cast<char>(i % 128);
      VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&event), nullptr}};
      dispatch(hosted.effect, effProcessEvents, 0, 0, &events);
    }
    midiDone = true;
  });
  std::thread audioThread([&] {
    bool lastRound = false;
    while (!lastRound) {
      lastRound = midiDone;
      hosted.effect.processDoubleReplacing(&hosted.effect, nullptr, nullptr, 64);
      ++blocks;
    }
  });
  midiThread.join();
  audioThread.join();
  ASSERT_TRUE(audioRan.load()) << "the audio thread stopped running blocks";

  std::vector<IMidiMsg> received;
  for (const std::vector<IMidiMsg>& block : hosted.host.midiOutput) {
    received.insert(received.end(), block.begin(), block.end());
  }
  EXPECT_EQ(received, hosted.plug->midiIn);
  EXPECT_EQ(received.size(), static_cast<std::size_t>(messageCount));
}

}  // namespace
