// Source learning while MIDI keeps arriving on the host's audio thread (which also flushes timed batches): the main
// thread starts, ends and finishes learning over and over (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/vst/vst.h"
#include "tessaron/model/CCValueSource.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using tessaron::Mapping;
using tessaron::Source;

class LearnSourceThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    effect = addInstance(track);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  }

  tessaron::Tessaron& instance() { return plugin(effect); }

  bool isLearning() { return instance().mappingList().mappingBeingSourceLearned.get() != nullptr; }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(LearnSourceThreadedTest, LearningStartsEndsAndFinishesWhileMidiArrives) {
  const std::shared_ptr<Mapping> first = instance().mappingList().addMapping();
  const std::shared_ptr<Mapping> second = instance().mappingList().addMapping();
  std::atomic<bool> stop{false};
  std::thread hostThread([&] {
    // A fader on CC 20 (full batches) and, every few blocks, a lone touch of CC 21 (a timed batch).
    for (int n = 0; !stop.load(); ++n) {
      std::vector<VstMidiEvent> events;
      if (n % 8 == 0) {
        events.push_back(midiEvent(0xB0, 21, 127));
      } else {
        for (int i = 0; i < 4; ++i) {
          events.push_back(midiEvent(0xB0, 20, static_cast<unsigned char>((n * 4 + i) % 128)));
        }
      }
      runHostBlock(effect, events);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  int learned = 0;
  for (int round = 0; round < 40; ++round) {
    const std::shared_ptr<Mapping>& mapping = round % 2 ? first : second;
    const Source* before = mapping->source.get().get();
    instance().toggleLearnSource(mapping);
    if (round % 4 == 3) {
      // Ended before anything is applied: whatever is on its way must be dropped.
      instance().toggleLearnSource(mapping);
      reaper.runMainLoopCycles(3);
      EXPECT_EQ(mapping->source.get().get(), before);
      continue;
    }
    // The host thread's next messages end the learning (a lone touch only once its batch has waited 250 ms).
    const auto deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
    while (isLearning() && std::chrono::steady_clock::now() < deadline) {
      reaper.runMainLoopCycle();
      // Cycles at a pace that leaves the host thread the processor; nothing depends on the pause's length.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (isLearning()) {
      stop.store(true);
      hostThread.join();
      FAIL() << "round " << round << ": still learning";
    }
    const auto& source = dynamic_cast<const tessaron::CCValueSource&>(*mapping->source.get());
    EXPECT_TRUE(source.number.get() == 20 || source.number.get() == 21) << source.number.get();
    ++learned;
  }
  stop.store(true);
  hostThread.join();
  EXPECT_EQ(learned, 30);
}

}  // namespace
