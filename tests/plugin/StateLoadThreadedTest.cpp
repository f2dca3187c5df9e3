// States handed over on a host thread of their own while REAPER's main thread runs its loop, the user changes tracks
// and FX, and MIDI arrives on both roads (run under AddressSanitizer and ThreadSanitizer): the main thread keeps
// using its mappings and targets while the host thread hands states over, so that thread may read and check a state
// but must free and change nothing the main thread uses, and must not call REAPER.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst/vst.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using tessaron::Tessaron;

constexpr int loadControlDevice = 3;
constexpr int loadFeedbackDevice = 5;

class StateLoadThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    reaper.setMidiInput(loadControlDevice, "Controller in");
    reaper.setMidiInput(loadControlDevice + 1, "Other controller in");
    reaper.setMidiOutput(loadFeedbackDevice, "Controller out");
    track = reaper.addTrack("Own");
    reaper.setTrackArm(track, true);
    effect = addInstance(track);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  }

  Tessaron& instance() { return plugin(effect); }

  // A state of many mappings whose targets follow the own track, named tracks and the own track's FX, with feedback;
  // the rounds take control MIDI from two devices by turns.
  static std::string stateText(int round) {
    std::string mappings;
    for (int i = 0; i < 8; ++i) {
      const int kind = (i + round) % 4;
      const std::string target =
          kind == 0   ? R"({"type":2})"
          : kind == 1 ? R"({"type":4,"trackName":"Other"})"
          : kind == 2 ? R"({"type":1,"fxIndex":1,"paramIndex":0})"
                      : R"({"type":8,"fxIndex":0})";
      mappings += std::string(i ? "," : "") + R"({"source":{"type":0,"channel":0,"number":)" + std::to_string(i) +
                  R"(},"target":)" + target + "}";
    }
    return R"({"controlDeviceId":")" + std::to_string(loadControlDevice + round % 2) +
           R"(","feedbackDeviceId":"5","sendFeedbackOnlyIfArmed":false,"mappings":[)" + mappings + "]}";
  }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(StateLoadThreadedTest, StatesHandedOverWhileTheUserChangesTracksAndFxAndMidiArrives) {
  // The chunks as the instance itself saves them, made on the main thread before the race.
  std::vector<std::vector<unsigned char>> chunks;
  std::vector<std::string> texts;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(instance().loadState(tessaron::parseStateText(stateText(round))));
    chunks.push_back(host.saveState(effect));
    texts.push_back(instance().stateAsText(false));
  }
  reaper.runMainLoopCycles(3);
  reaper.clearCallLog();

  std::atomic<bool> stop{false};
  std::atomic<int> lastHandedOver{-1};
  std::atomic<int> handOvers{0};
  std::atomic<long> hostBlocks{0};
  std::thread::id loader;
  std::thread loaderThread([&] {
    loader = std::this_thread::get_id();
    for (int n = 0; !stop.load(); ++n) {
      host.loadState(effect, chunks[static_cast<std::size_t>(n % 2)]);
      lastHandedOver.store(n % 2);
      handOvers.fetch_add(1);
      // Hands over at a pace that lets the ticks apply some states; nothing depends on the pause's length.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  reaper.startAudioThread(64, std::chrono::microseconds(100));
  std::thread hostThread([&] {
    for (int n = 0; !stop.load(); ++n) {
      const auto number = static_cast<unsigned char>(n % 8);
      const auto value = static_cast<unsigned char>(n % 128);
      runHostBlock(effect, {midiEvent(0xB0, number, value)});
      reaper.injectMidi(loadControlDevice + n % 2, {0xB0, number, value});
      hostBlocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  // The user, meanwhile: tracks come and go, FX are added, switched, moved and removed, the own track is armed; at
  // least 6 rounds, and until states were handed over and MIDI arrived during many of them (a busy machine may leave
  // either thread unscheduled for a long while).
  tessaron_test::RaceRounds race(6, 6);
  while (race.goOn()) {
    const int round = race.rounds();
    const int handedOverBefore = handOvers.load();
    const long hostBlocksBefore = hostBlocks.load();
    MediaTrack* other = reaper.addTrack("Other");
    const int fx = reaper.addFx(track, "ReaEQ (Cockos)");
    reaper.setFxEnabled(track, 0, round % 2 == 0);
    reaper.setTrackVolume(track, (round % 10) / 10.0);
    reaper.setTrackArm(track, round % 3 != 0);
    reaper.runMainLoopCycle();
    if (fx >= 0) {
      reaper.moveFx(track, fx, 0);
      reaper.runMainLoopCycle();
      reaper.removeFx(track, 0);
    }
    reaper.removeTrack(other);
    reaper.setFxEnabled(track, 0, true);
    reaper.runMainLoopCycle();
    race.roundEnded(handOvers.load() != handedOverBefore && hostBlocks.load() != hostBlocksBefore);
  }
  stop.store(true);
  loaderThread.join();
  hostThread.join();
  reaper.stopAudioThread();
  reaper.runMainLoopCycles(5);

  ASSERT_TRUE(race.ranItsCourse()) << "states were not handed over and MIDI did not arrive while the user changed "
                                      "things: "
                                   << race.summary();
  EXPECT_EQ(instance().stateAsText(false), texts[static_cast<std::size_t>(lastHandedOver.load())])
      << "the last state handed over";
  int fromLoader = 0;
  for (const sim::ApiCall& call : reaper.calls()) {
    if (call.thread == loader && ++fromLoader <= 5) {
      ADD_FAILURE() << "REAPER called from the loading thread: " << call.function;
    }
  }
  EXPECT_EQ(fromLoader, 0);
  EXPECT_EQ(reaper.consoleText().find("not valid"), std::string::npos) << reaper.consoleText();
}

}  // namespace
