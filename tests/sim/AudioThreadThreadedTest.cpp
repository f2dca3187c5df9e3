#include "tests/support/reaper/SimulatedReaper.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "sim/VstHost.h"
#include "tests/support/threads/WaitUntil.h"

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
  const bool hookCalled = tessaron_test::waitUntil([&] { return blocks.load() >= 5; });
  Audio_RegHardwareHook(false, &counter);
  const int seen = blocks.load();
  // Blocks that began after the removal returned: the hook must be in none of them.
  const std::int64_t blocksRun = reaper.audioBlocksRun();
  const bool ranOn = tessaron_test::waitUntil([&] { return reaper.audioBlocksRun() >= blocksRun + 5; });
  reaper.stopAudioThread();
  ASSERT_TRUE(hookCalled) << "the hook was not called in 5 blocks";
  ASSERT_TRUE(ranOn) << "the audio thread stopped running blocks";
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
  tessaron_test::waitUntil([&] { return notes.load() >= 50; });
  reaper.stopAudioThread();
  Audio_RegHardwareHook(false, &reader);
  EXPECT_EQ(50, notes.load());
}

// A plug-in's time query during its block reads the current project's tempo while the main thread closes and opens
// tabs: the audio thread never reads the tab list itself.
TEST_F(AudioThreadThreadedTest, aTimeQueryDuringItsBlockIsSafeWhileTabsCloseAndOpen) {
  sim::VstHost host([](audioMasterCallback) -> AEffect* { return nullptr; }, "none.so");
  std::atomic<bool> done{false};
  std::atomic<int> wrongTempos{0};
  std::atomic<long> queries{0};
  std::thread audio([&] {
    while (!done.load()) {
      const auto* time = reinterpret_cast<const VstTimeInfo*>(
          sim::VstHost::hostCallback(nullptr, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f));
      if (time->tempo != 120.0) wrongTempos.fetch_add(1);
      queries.fetch_add(1);
    }
  });
  // The tabs go on changing until the audio thread has been seen querying during many of the changes.
  tessaron_test::RaceRounds race(300, 100);
  while (race.goOn()) {
    const long before = queries.load();
    reaper.openProjectTab();
    reaper.closeProjectTab(race.rounds() % 2);
    race.roundEnded(queries.load() != before);
  }
  done.store(true);
  audio.join();
  EXPECT_TRUE(race.ranItsCourse()) << "the audio thread did not query while the tabs changed: " << race.summary();
  EXPECT_EQ(wrongTempos.load(), 0);
}
