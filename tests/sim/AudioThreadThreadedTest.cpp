#include "tests/support/reaper/SimulatedReaper.h"

#include <atomic>
#include <thread>

namespace {
void countBlocks(bool isPost, int, double, audio_hook_register_t* reg) {
  if (isPost) static_cast<std::atomic<int>*>(reg->userdata1)->fetch_add(1);
}
}  // namespace

using AudioThreadThreadedTest = SimulatedReaper;

TEST_F(AudioThreadThreadedTest, removingAHookWaitsForTheRunningBlockAndEndsItsCalls) {
  std::atomic<int> blocks{0};
  audio_hook_register_t counter{&countBlocks, &blocks, nullptr, 0, 0, nullptr};
  Audio_RegHardwareHook(true, &counter);
  reaper.startAudioThread(128, std::chrono::microseconds(100));
  while (blocks.load() < 5) std::this_thread::yield();
  Audio_RegHardwareHook(false, &counter);
  const int seen = blocks.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  reaper.stopAudioThread();
  EXPECT_EQ(seen, blocks.load());
}

TEST_F(AudioThreadThreadedTest, messagesInjectedFromTheTestThreadReachTheAudioThread) {
  struct Reader {
    static void onAudioBuffer(bool isPost, int, double, audio_hook_register_t* reg) {
      if (isPost) return;
      midi_Input* input = GetMidiInput(62);
      int position = 0;
      while (MIDI_event_t* e = input->GetReadBuf()->EnumItems(&position)) {
        if (e->midi_message[0] == 0x90) static_cast<std::atomic<int>*>(reg->userdata1)->fetch_add(1);
      }
    }
  };
  std::atomic<int> notes{0};
  audio_hook_register_t reader{&Reader::onAudioBuffer, &notes, nullptr, 0, 0, nullptr};
  Audio_RegHardwareHook(true, &reader);
  reaper.startAudioThread(128, std::chrono::microseconds(100));
  for (int i = 0; i < 50; ++i) StuffMIDIMessage(0, 0x90, 60, 100);
  while (notes.load() < 50) std::this_thread::yield();
  reaper.stopAudioThread();
  Audio_RegHardwareHook(false, &reader);
  EXPECT_EQ(50, notes.load());
}
