// The audio thread's roads through the instance (the host's MIDI call with the audio block, and REAPER's audio hook
// with device MIDI and MIDI clock) must not allocate, free or wait for a lock, in steady state, in bursts of 3000
// values and while the main thread publishes new routes between blocks. The values must still arrive.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kestrum/MidiInputDevice.h"
#include "platform/realtime/AudioThread.h"
#include "platform/vst/vst.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/realtime/AudioThreadAudit.h"

namespace {

using tessaron::Mapping;
using tessaron::SourceCharacter;
using tessaron::Tessaron;

constexpr int controllerDevice = 3;
constexpr int blocks = 10000;
constexpr int burstSize = 3000;
// Blocks that carry a burst, and the block before which the main thread republishes the routes.
constexpr int firstBurst = 3000;
constexpr int secondBurst = 7000;
constexpr int republishBlock = 5000;
// The main loop drains the control queue every few blocks, as REAPER's timer does.
constexpr int blocksPerTick = 16;

// A VstEvents list with room for a burst, filled before the audio thread's part starts so that the test allocates
// nothing inside it.
class EventList {
 public:
  EventList() : events_(burstSize), storage_(2 + burstSize + 2, 0) {}

  void clear() { count_ = 0; }
  void add(unsigned char status, unsigned char data1, unsigned char data2) {
    events_[count_] = midiEvent(status, data1, data2);
    ++count_;
  }
  VstEvents* list() {
    auto* list = reinterpret_cast<VstEvents*>(storage_.data());
    list->numEvents = static_cast<std::int32_t>(count_);
    // The list's array is declared with 2 slots and extends past them into storage_: fill it through a pointer.
    VstEvent** slots = list->events;
    for (std::size_t i = 0; i < count_; ++i) {
      slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    }
    return list;
  }

 private:
  std::vector<VstMidiEvent> events_;
  std::vector<std::intptr_t> storage_;
  std::size_t count_ = 0;
};

class AudioThreadRoadTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    effect = addInstance(track);
    reaper.runMainLoopCycle();
    reaper.setMidiInput(controllerDevice, "Controller");
  }

  Tessaron& instance() { return plugin(effect); }

  // A mapping with a recording target; the target lives as long as the mapping.
  const tessaron::FakeTarget& addMapping(std::unique_ptr<tessaron::Source> source) {
    return addMapping(instance(), std::move(source));
  }

  const tessaron::FakeTarget& addMapping(Tessaron& owner, std::unique_ptr<tessaron::Source> source) {
    std::shared_ptr<Mapping> mapping = owner.mappingList().addMapping();
    auto target = std::make_unique<tessaron::FakeTarget>();
    const tessaron::FakeTarget* fake = target.get();
    mapping->source.set(std::move(source));
    mapping->target.set(std::move(target));
    mappings.push_back(mapping);
    return *fake;
  }

  // One message of the steady stream: plain CCs, the parts of a 14-bit CC and of an NRPN, notes and unmatched CCs.
  static void addSteadyMessage(EventList& events, int n) {
    const auto value = static_cast<unsigned char>(n % 128);
    switch (n % 8) {
      case 0: events.add(0xB0, 1, value); break;
      case 1: events.add(0xB0, 7, value); break;
      case 2: events.add(0xB0, 39, value); break;
      case 3: events.add(0xB0, 99, 2); break;
      case 4: events.add(0xB0, 98, 44); break;
      case 5: events.add(0xB0, 6, value); break;
      case 6: events.add(0x90, 60, 100); break;
      default: events.add(0xB0, 20, value); break;
    }
  }

  void expectNothingOnTheAudioThread(const AudioThreadAudit& audit) {
    EXPECT_EQ(audit.locks(), 0) << audit.summary();
    if (AudioThreadAudit::countsAllocations()) {
      EXPECT_EQ(audit.allocations(), 0) << audit.summary();
      EXPECT_EQ(audit.frees(), 0) << audit.summary();
    }
  }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
  std::vector<std::shared_ptr<Mapping>> mappings;
};

TEST_F(AudioThreadRoadTest, TheHostsMidiCallAndAudioBlockNeitherAllocateNorFreeNorLock) {
  const tessaron::FakeTarget& plain = addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, 1));
  const tessaron::FakeTarget& fourteenBit = addMapping(
      std::make_unique<tessaron::CCValueSource>(instance(), 0, 7, SourceCharacter::KnobOrFader, true));
  const tessaron::FakeTarget& nrpn =
      addMapping(std::make_unique<tessaron::ParameterMessageSource>(instance(), 0, 300, false, false));
  for (int number = 100; number < 108; ++number) {
    addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, number));
  }
  // Matched and unmatched messages both go on to the plug-in's output.
  instance().letMatchedEventsThrough.set(true);
  EventList events;
  // The first block sizes the framework's block buffers, as any host's first block does.
  runHostBlock(effect, {});
  reaper.runMainLoopCycle();

  AudioThreadAudit audit;
  for (int block = 0; block < blocks; ++block) {
    events.clear();
    if (block == firstBurst || block == secondBurst) {
      for (int n = 0; n < burstSize; ++n) {
        events.add(0xB0, static_cast<unsigned char>(100 + n % 8), static_cast<unsigned char>(n % 128));
      }
    } else {
      addSteadyMessage(events, block);
    }
    if (block == republishBlock) {
      mappings[0]->source.set(std::make_unique<tessaron::CCValueSource>(instance(), 0, 1));
    }
    {
      const rt::AudioThreadScope audioThread;
      effect->dispatcher(effect, effProcessEvents, 0, 0, events.list(), 0.0f);
      effect->processReplacing(effect, nullptr, nullptr, 64);
    }
    if (block % blocksPerTick == 0) {
      reaper.runMainLoopCycle();
    }
  }

  expectNothingOnTheAudioThread(audit);
  reaper.runMainLoopCycles(100);
  EXPECT_FALSE(plain.getSetValueCalls().empty());
  EXPECT_FALSE(fourteenBit.getSetValueCalls().empty());
  EXPECT_FALSE(nrpn.getSetValueCalls().empty());
}

TEST_F(AudioThreadRoadTest, ReapersAudioHookWithDeviceMidiAndClockNeitherAllocatesNorFreesNorLocks) {
  instance().controlDevice.set(kestrum::MidiInputDevice(controllerDevice));
  const tessaron::FakeTarget& plain = addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, 1));
  const tessaron::FakeTarget& tempo = addMapping(
      std::make_unique<tessaron::MidiClockTempoSource>(instance(), kestrum::MidiInputDevice(controllerDevice)));
  const tessaron::FakeTarget& transport = addMapping(
      std::make_unique<tessaron::MidiClockTransportSource>(instance(), kestrum::MidiInputDevice(controllerDevice)));
  for (int number = 100; number < 108; ++number) {
    addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, number));
  }
  ASSERT_TRUE(instance().receivesDeviceMidi());
  reaper.runAudioBlock(64);
  reaper.runMainLoopCycle();

  AudioThreadAudit audit;
  for (int block = 0; block < blocks; ++block) {
    if (block == firstBurst || block == secondBurst) {
      for (int n = 0; n < burstSize; ++n) {
        reaper.injectMidi(controllerDevice, {0xB0, static_cast<unsigned char>(100 + n % 8),
                                          static_cast<unsigned char>(n % 128)});
      }
    } else {
      reaper.injectMidi(controllerDevice, {0xB0, 1, static_cast<unsigned char>(block % 128)});
      // One clock tick per 512 samples: 234 BPM at 48 kHz.
      if (block % 8 == 0) {
        reaper.injectMidi(controllerDevice, {0xF8});
      }
      if (block % 500 == 0) {
        reaper.injectMidi(controllerDevice, {static_cast<unsigned char>(block % 1000 == 0 ? 0xFA : 0xFC)});
      }
    }
    if (block == republishBlock) {
      mappings[0]->source.set(std::make_unique<tessaron::CCValueSource>(instance(), 0, 1));
    }
    reaper.runAudioBlock(64);
    if (block % blocksPerTick == 0) {
      reaper.runMainLoopCycle();
    }
  }

  expectNothingOnTheAudioThread(audit);
  reaper.runMainLoopCycles(100);
  EXPECT_FALSE(plain.getSetValueCalls().empty());
  EXPECT_FALSE(tempo.getSetValueCalls().empty());
  EXPECT_FALSE(transport.getSetValueCalls().empty());
}

// A template of many instances, each listening to the controller: however many there are, a message reaches them all,
// and while their number grows past any table size, with the controller's messages flowing, the audio thread neither
// allocates nor frees nor locks.
TEST_F(AudioThreadRoadTest, DeviceMidiReachesEveryListeningInstanceWhileTheirNumberGrows) {
  constexpr int instanceCount = 300;
  std::vector<const tessaron::FakeTarget*> targets;
  reaper.runAudioBlock(64);

  AudioThreadAudit audit;
  // Twenty on each track: REAPER's FX chains stay short and the simulation quick.
  constexpr int instancesPerChain = 20;
  for (int first = 0; first < instanceCount; first += instancesPerChain) {
    std::vector<Tessaron*> added;
    MediaTrack* chain = reaper.addTrack();
    for (int i = 0; i < instancesPerChain; ++i) added.push_back(&plugin(addInstance(chain)));
    // The instances find themselves in REAPER within the next main-loop ticks (each runs what fits its time budget).
    for (Tessaron* listening : added) {
      for (int tick = 0; !listening->containingTrack().value() && tick < 1000; ++tick) reaper.runMainLoopCycle();
    }
    for (Tessaron* listening : added) {
      listening->controlDevice.set(kestrum::MidiInputDevice(controllerDevice));
      targets.push_back(&addMapping(*listening, std::make_unique<tessaron::CCValueSource>(*listening, 0, 1)));
      ASSERT_TRUE(listening->receivesDeviceMidi()) << "instance " << targets.size();
      reaper.injectMidi(controllerDevice, {0xB0, 1, static_cast<unsigned char>(targets.size() % 128)});
      reaper.runAudioBlock(64);
    }
  }
  expectNothingOnTheAudioThread(audit);

  reaper.runMainLoopCycles(10);
  std::vector<std::size_t> callsBefore;
  for (const tessaron::FakeTarget* target : targets) callsBefore.push_back(target->getSetValueCalls().size());
  reaper.injectMidi(controllerDevice, {0xB0, 1, 127});
  reaper.runAudioBlock(64);
  reaper.runMainLoopCycle();
  for (int i = 0; i < instanceCount; ++i) {
    EXPECT_EQ(targets[i]->getSetValueCalls().size(), callsBefore[i] + 1) << "instance " << i;
  }
}

TEST_F(AudioThreadRoadTest, AFullRingOnAStalledMainLoopKeepsTheNewestValuesWithoutAllocatingFreeingOrLocking) {
  std::vector<const tessaron::FakeTarget*> faders;
  for (int number = 20; number < 28; ++number) {
    faders.push_back(&addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, number)));
  }
  for (int number = 40; number < 48; ++number) {
    addMapping(std::make_unique<tessaron::CCValueSource>(instance(), 0, number, SourceCharacter::Encoder1));
  }
  EventList events;
  runHostBlock(effect, {});
  reaper.runMainLoopCycle();

  // The main loop stands still while 30,000 values arrive, far more than the ring holds: the rest goes to the
  // mappings' latest-value slots, claimed on the audio thread.
  constexpr int stalledBlocks = 10;
  AudioThreadAudit audit;
  for (int block = 0; block < stalledBlocks; ++block) {
    events.clear();
    for (int n = 0; n < burstSize; ++n) {
      const bool encoder = n % 2 == 1;
      events.add(0xB0, static_cast<unsigned char>((encoder ? 40 : 20) + n / 2 % 8),
                 encoder ? 1 : static_cast<unsigned char>((block * burstSize + n) % 128));
    }
    const rt::AudioThreadScope audioThread;
    effect->dispatcher(effect, effProcessEvents, 0, 0, events.list(), 0.0f);
    effect->processReplacing(effect, nullptr, nullptr, 64);
  }

  expectNothingOnTheAudioThread(audit);
  reaper.runMainLoopCycle();
  for (std::size_t fader = 0; fader < faders.size(); ++fader) {
    // The last value of the fader went out as message n = 2k of the last block, k its last pair.
    const int lastPair = burstSize / 2 - 1;
    const int n = 2 * (lastPair - (lastPair - static_cast<int>(fader)) % 8);
    ASSERT_FALSE(faders[fader]->getSetValues().empty());
    EXPECT_DOUBLE_EQ(faders[fader]->getSetValues().back(), ((stalledBlocks - 1) * burstSize + n) % 128 / 127.0);
  }
  EXPECT_EQ(reaper.consoleText(), "");
}

}  // namespace
