// MIDI clock and transport come from every REAPER input device and reach only the mappings whose source reads that
// device; the instance listens to device MIDI only while such a mapping (or a control device) needs it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/Tempo.h"
#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/targets/TempoTarget.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::FakeTarget;
using tessaron::Mapping;
using tessaron::Source;
using tessaron::Tessaron;

// Feeds MIDI clock and start messages into simulated input devices and watches what arrives at the
// mappings. A message is injected, an audio block carries it to the instance, and a main-loop
// cycle lets the result reach the target, so the helpers run these steps in that order. Time is
// counted in samples: the block length sets the distance between ticks and with it the tempo. The
// other tests follow receivesDeviceMidi as clock mappings come, go and are loaded, and as the
// instance's own FX is switched off and on.
constexpr double sampleRate = 48000.0;
// One clock tick per block: 24 ticks per beat at 120 bpm are 1000 samples apart.
constexpr int samplesPerTickAt120Bpm = 1000;

class MidiClockTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    effect = addInstance(track);
    // Lets the instance find its containing track before the tests begin.
    reaper.runMainLoopCycle();
    reaper.setMidiInput(3, "Clock");
    reaper.setMidiInput(4, "Other");
    reaper.setSampleRate(sampleRate);
    // The instance is told the rate through the VST call as well as through REAPER, so that both
    // agree on how long a block lasts.
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  }

  Tessaron& instance() { return plugin(effect); }

  std::shared_ptr<Mapping> addMapping(std::unique_ptr<Source> source, std::unique_ptr<tessaron::Target> target) {
    std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
    mapping->source.set(std::move(source));
    mapping->target.set(std::move(target));
    return mapping;
  }

  // Returns a plain pointer taken before the target is moved into the mapping. The mapping owns
  // the target, so the pointer holds only until that target is replaced or the mapping goes away.
  FakeTarget* addTempoMapping(int device) {
    auto target = std::make_unique<FakeTarget>();
    FakeTarget* fake = target.get();
    addMapping(std::make_unique<tessaron::MidiClockTempoSource>(instance(), kestrum::MidiInputDevice(device)),
               std::move(target));
    return fake;
  }

  std::unique_ptr<Source> startSource(int device) {
    return std::make_unique<tessaron::MidiClockTransportSource>(instance(), kestrum::MidiInputDevice(device));
  }

  // One audio block with a clock tick at its start, then one main-loop tick.
  void tick(int blockLength = samplesPerTickAt120Bpm, int device = 3) {
    // 0xF8 is the MIDI clock message, a single byte with no channel, so the device is all that
    // tells two clocks apart.
    reaper.injectMidi(device, {0xF8});
    host.runAudioBlock(blockLength);
    reaper.runMainLoopCycle();
  }

  void sendStart(int device = 3) {
    // 0xFA is the MIDI start message.
    reaper.injectMidi(device, {0xFA});
    host.runAudioBlock();
    reaper.runMainLoopCycle();
  }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

// 97 ticks enclose 96 intervals, which are four beats of 24. Each further beat brings one more
// value: 97 + 24 = 121, then 145 and 169.
TEST_F(MidiClockTest, At120BpmTheFirstTempoComesWithThe97thTickThenOnePerBeat) {
  FakeTarget* clock3 = addTempoMapping(3);
  FakeTarget* clock4 = addTempoMapping(4);
  host.runAudioBlock(samplesPerTickAt120Bpm);  // the sample counter leaves 0, which means "no tick yet"

  std::vector<int> ticksWithTempo;
  std::size_t before = 0;
  // Runs to tick 169, the last one expected to bring a tempo. A tick is noted when the number of
  // calls has grown since the tick before.
  for (int n = 1; n <= 24 * 7 + 1; ++n) {
    tick();
    if (clock3->getSetValueCalls().size() != before) ticksWithTempo.push_back(n);
    before = clock3->getSetValueCalls().size();
  }

  EXPECT_EQ(ticksWithTempo, (std::vector<int>{97, 121, 145, 169}));
  EXPECT_NEAR(clock3->getSetValues().front(), kestrum::Tempo(120).normalizedValue(), 1e-9);
  EXPECT_TRUE(clock4->getSetValueCalls().empty());  // its device sent no clock
}

TEST_F(MidiClockTest, ClockDrivesTheProjectTempo) {
  // Starts away from 120, so the tempo read at the end must come from the clock.
  reaper.setTempo(90);
  addMapping(std::make_unique<tessaron::MidiClockTempoSource>(instance(), kestrum::MidiInputDevice(3)),
             std::make_unique<tessaron::TempoTarget>(instance().containingProject()));
  host.runAudioBlock(samplesPerTickAt120Bpm);

  // 97 ticks are just enough for the first tempo value.
  for (int n = 1; n <= 97; ++n) tick();

  EXPECT_NEAR(Master_GetTempo(), 120.0, 1e-6);
}

// One tick rate, the number of ticks to send at it, and how many tempo values the target must have
// received by then.
struct TickRateCase {
  int samplesPerTick;
  int ticks;
  std::size_t tempoValues;
};

class TickRateTest : public MidiClockTest, public testing::WithParamInterface<TickRateCase> {};

// Tempo is 60 * 48000 / (24 * samplesPerTick): 401 samples give about 299.3 bpm and are fed, 399
// give about 300.8 and are dropped, 150 give 800. The dropped rates get 300 ticks, about three
// times the 97 that would otherwise bring a value, so an empty result is not just a matter of
// waiting too short.
TEST_P(TickRateTest, OnlyTicksOfAtMost300BpmAreFed) {
  const TickRateCase& c = GetParam();
  FakeTarget* clock = addTempoMapping(3);
  host.runAudioBlock(c.samplesPerTick);

  for (int n = 0; n < c.ticks; ++n) tick(c.samplesPerTick);

  EXPECT_EQ(clock->getSetValueCalls().size(), c.tempoValues);
}

// At 48 kHz, 300 bpm is a tick every 400 samples: 401 samples are a little slower, 399 a little faster.
INSTANTIATE_TEST_SUITE_P(Rates, TickRateTest,
                         testing::Values(TickRateCase{401, 97, 1}, TickRateCase{399, 300, 0},
                                         TickRateCase{150, 300, 0}));

TEST_F(MidiClockTest, TheFirstClockMappingSubscribesDeviceMidiAndTheLastOneToLeaveUnsubscribes) {
  auto target = std::make_unique<FakeTarget>();
  FakeTarget* started = target.get();
  std::shared_ptr<Mapping> mapping = addMapping(std::make_unique<tessaron::CCValueSource>(instance()), std::move(target));
  EXPECT_FALSE(instance().receivesDeviceMidi());

  // Changing the source of an existing mapping must switch the subscription on, just as adding a
  // mapping does; the CC source before it needed none.
  mapping->source.set(startSource(3));
  EXPECT_TRUE(instance().receivesDeviceMidi());
  sendStart(4);
  sendStart(3);
  EXPECT_EQ(started->getSetValueCalls().size(), 1u);  // only the start of its own device

  mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance()));
  EXPECT_FALSE(instance().receivesDeviceMidi());

  mapping->source.set(startSource(3));
  // Two clock mappings on different devices share the one subscription, so it has to outlast the
  // removal of the first and end with the second.
  std::shared_ptr<Mapping> second = addMapping(startSource(4), std::make_unique<FakeTarget>());
  instance().mappingList().removeMapping(mapping);
  EXPECT_TRUE(instance().receivesDeviceMidi());
  instance().mappingList().removeMapping(second);
  EXPECT_FALSE(instance().receivesDeviceMidi());
}

// A clock mapping and a control device are two separate reasons to listen; neither may count while
// the own FX is disabled.
TEST_F(MidiClockTest, ADisabledOwnFxNeverSubscribesDeviceMidi) {
  reaper.setFxEnabled(track, 0, false);

  auto target = std::make_unique<FakeTarget>();
  FakeTarget* started = target.get();
  addMapping(startSource(3), std::move(target));
  sendStart(3);
  EXPECT_FALSE(instance().receivesDeviceMidi());
  instance().controlDevice.set(kestrum::MidiInputDevice(4));
  EXPECT_FALSE(instance().receivesDeviceMidi());
  EXPECT_TRUE(started->getSetValueCalls().empty());

  // Enabling the FX alone must bring the subscription, with no change to the mapping. The start
  // sent while it was disabled is lost and not delivered late, hence one call below and not two.
  reaper.setFxEnabled(track, 0, true);
  EXPECT_TRUE(instance().receivesDeviceMidi());
  sendStart(3);
  EXPECT_EQ(started->getSetValueCalls().size(), 1u);
}

// The loaded state replaces the clock mapping with one whose source needs no device MIDI, so the
// subscription must end with the load.
TEST_F(MidiClockTest, AStateLoadSubscribesDeviceMidiAsItsMappingsNeed) {
  std::shared_ptr<Mapping> mapping = addMapping(startSource(3), std::make_unique<FakeTarget>());
  ASSERT_TRUE(instance().receivesDeviceMidi());
  picojson::value state;
  ASSERT_EQ(picojson::parse(state, R"({"mappings": [{"source": {"type": 0, "channel": 0, "number": 7}}]})"), "");

  ASSERT_TRUE(instance().loadState(state));

  EXPECT_FALSE(instance().receivesDeviceMidi());
}

TEST_F(MidiClockTest, AClockMappingBroughtByAStateLoadGetsTheClock) {
  addMapping(startSource(3), std::make_unique<FakeTarget>());
  picojson::value withClockMapping;
  // Takes the state while the clock mapping exists. The empty state is loaded next, so that the
  // mapping tested below exists through the second load alone.
  ASSERT_EQ(picojson::parse(withClockMapping, instance().stateStore().stateAsText(false)), "");
  picojson::value without;
  ASSERT_EQ(picojson::parse(without, R"({"mappings": []})"), "");
  ASSERT_TRUE(instance().loadState(without));

  ASSERT_TRUE(instance().loadState(withClockMapping));
  auto target = std::make_unique<FakeTarget>();
  FakeTarget* started = target.get();
  // The load creates a new mapping with a target of its own, so the fake is put in afterwards to
  // count the calls.
  instance().mappingList().getMappings().at(0)->target.set(std::move(target));
  sendStart(3);

  EXPECT_TRUE(instance().receivesDeviceMidi());
  EXPECT_EQ(started->getSetValueCalls().size(), 1u);
}

}  // namespace
