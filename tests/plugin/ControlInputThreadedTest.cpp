// MIDI reaches the instance on two threads of its own (the host's MIDI call with the audio block, REAPER's audio hook)
// while the main thread changes the mappings, their sources and the settings and loads whole states: the MIDI threads
// must never meet a half-changed list or a destroyed source (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <picojson.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/MidiInputDevice.h"
#include "platform/vst/vst.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

using tessaron::Mapping;
using tessaron::Source;
using tessaron::SourceCharacter;
using tessaron::Tessaron;

constexpr int controlDevice = 3;

class ControlInputThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    effect = addInstance(track);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    reaper.setMidiInput(controlDevice, "Controller");
  }

  Tessaron& instance() { return plugin(effect); }

  // The sources the main thread swaps in; each kind takes a different road (plain, 14-bit, (N)RPN, clock).
  std::unique_ptr<Source> sourceOfKind(int kind) {
    switch (kind % 5) {
      case 0:
        return std::make_unique<tessaron::CCValueSource>(instance(), 0, 7);
      case 1:
        return std::make_unique<tessaron::CCValueSource>(instance(), 0, 7, SourceCharacter::KnobOrFader, true);
      case 2:
        return std::make_unique<tessaron::ParameterMessageSource>(instance(), 0, 300, false, true);
      case 3:
        return std::make_unique<tessaron::MidiClockTempoSource>(instance(), kestrum::MidiInputDevice(controlDevice));
      default:
        return std::make_unique<tessaron::MidiClockTransportSource>(instance(),
                                                                    kestrum::MidiInputDevice(controlDevice));
    }
  }

  static picojson::value state(int round) {
    const std::string text = R"({"letMatchedEventsThrough": )" + std::string(round % 2 ? "true" : "false") +
                             R"(, "mappings": [{"source": {"type": 0, "channel": 0, "number": 7}},
                                 {"source": {"type": 0, "channel": 0, "number": 7, "is14Bit": true}},
                                 {"source": {"type": 8, "inputDeviceId": "3"}, "controlIsEnabled": false},
                                 {"source": {"type": 6, "channel": 0, "number": 300, "isRegistered": false}}]})";
    picojson::value value;
    EXPECT_EQ(picojson::parse(value, text), "");
    return value;
  }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(ControlInputThreadedTest, MidiOnBothRoadsWhileTheMainThreadRebuildsTheMappings) {
  std::atomic<bool> stop{false};
  std::atomic<int> hostBlocks{0};
  reaper.startAudioThread(64, std::chrono::microseconds(100));
  std::thread hostThread([&] {
    const std::vector<VstMidiEvent> events = {midiEvent(0xB0, 7, 100), midiEvent(0xB0, 39, 5),
                                              midiEvent(0xB0, 99, 2),  midiEvent(0xB0, 98, 44),
                                              midiEvent(0xB0, 38, 1),  midiEvent(0xB0, 6, 64),
                                              midiEvent(0x80, 60, 0)};
    while (!stop.load()) {
      runHostBlock(effect, events);
      ++hostBlocks;
    }
  });
  std::thread deviceThread([&] {
    for (int n = 0; !stop.load(); ++n) {
      reaper.injectMidi(controlDevice, {0xF8});
      reaper.injectMidi(controlDevice, {0xB0, 7, static_cast<unsigned char>(n % 128)});
      if (n % 50 == 0) reaper.injectMidi(controlDevice, {0xFA});
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  // At least 60 rounds, and until the host's thread has been seen sending blocks during many of them and some of its
  // values were applied (a busy machine may leave it unscheduled for a long while).
  tessaron_test::RaceRounds race(60, 30);
  std::size_t applied = 0;
  while (race.goOn()) {
    const int round = race.rounds();
    const int blocksBefore = hostBlocks.load();
    const std::size_t appliedBefore = applied;
    std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
    auto target = std::make_unique<tessaron::FakeTarget>();
    const tessaron::FakeTarget* fake = target.get();
    mapping->target.set(std::move(target));
    for (int kind = 0; kind < 5; ++kind) {
      mapping->source.set(sourceOfKind(round + kind));
      // Leaves the roads a moment to match the new source; nothing depends on the pause's length.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      reaper.runMainLoopCycle();
    }
    applied += fake->getSetValueCalls().size();
    mapping->controlIsEnabled.set(round % 3 != 0);
    if (round % 4 == 0) {
      instance().controlDevice.set(kestrum::MidiInputDevice(controlDevice));
    } else if (round % 4 == 2) {
      instance().controlDevice.set(boost::none);
    }
    instance().letUnmatchedEventsThrough.set(round % 2 == 0);
    // The host resumes the instance: its scanners reset while both roads feed them.
    if (round % 3 == 1) effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    if (round % 5 == 4) {
      ASSERT_TRUE(instance().loadState(state(round)));
    } else {
      instance().mappingList().duplicateMapping(mapping);
      instance().mappingList().removeMapping(mapping);
    }
    reaper.runMainLoopCycle();
    // Seen: the host thread sent blocks during the round, and values of its were applied.
    race.roundEnded(hostBlocks.load() != blocksBefore && applied != appliedBefore);
  }

  stop.store(true);
  hostThread.join();
  deviceThread.join();
  reaper.stopAudioThread();
  reaper.runMainLoopCycles(5);

  EXPECT_TRUE(race.ranItsCourse()) << "the host's thread did not send while the main thread changed: "
                                   << race.summary();
  EXPECT_GT(applied, 0u);
  EXPECT_EQ(reaper.consoleText().find("could not"), std::string::npos) << reaper.consoleText();
}

TEST_F(ControlInputThreadedTest, AnInstanceClosesWhileDeviceMidiArrivesForIt) {
  // A second instance keeps REAPER's wrapper and its audio hook alive after the first one is gone.
  AEffect* other = addInstance(track);
  ASSERT_NE(other, nullptr);
  reaper.runMainLoopCycle();
  instance().controlDevice.set(kestrum::MidiInputDevice(controlDevice));
  instance().mappingList().addMapping();
  ASSERT_TRUE(instance().receivesDeviceMidi());
  std::atomic<bool> stop{false};
  std::atomic<long> injected{0};
  reaper.startAudioThread(64, std::chrono::microseconds(50));
  std::thread deviceThread([&] {
    for (int n = 0; !stop.load(); ++n) {
      reaper.injectMidi(controlDevice, {0xB0, 0, static_cast<unsigned char>(n % 128)});
      reaper.injectMidi(controlDevice, {0xF8});
      injected.fetch_add(1);
    }
  });
  // The audio thread runs blocks with the device's messages in them before the close and after it: blocks that
  // began after the device thread had sent more.
  const auto blocksWithMessages = [&] {
    const long sent = injected.load();
    if (!tessaron_test::waitUntil([&] { return injected.load() > sent; })) return false;
    const std::int64_t blocks = reaper.audioBlocksRun();
    return tessaron_test::waitUntil([&] { return reaper.audioBlocksRun() >= blocks + 5; });
  };
  const bool before = blocksWithMessages();

  host.closeInstance(effect);
  const bool after = blocksWithMessages();

  stop.store(true);
  deviceThread.join();
  reaper.stopAudioThread();
  reaper.runMainLoopCycles(3);
  EXPECT_TRUE(before) << "no blocks with device MIDI before the close";
  EXPECT_TRUE(after) << "no blocks with device MIDI after the close";
}

}  // namespace
