// Control MIDI from the FX input or a chosen input device reaches the mappings through the control queue in the
// next main-loop tick; what the FX input brings is passed on to the plug-in's MIDI output by the two switches.
#include <gtest/gtest.h>

#include <picojson.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kestrum/MidiInputDevice.h"
#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::CCValueSource;
using tessaron::FakeTarget;
using tessaron::Mapping;
using tessaron::Source;
using tessaron::SourceCharacter;
using tessaron::Tessaron;
using Bytes = std::vector<unsigned char>;

// A target whose REAPER object is gone: every change fails.
class VanishedTarget : public FakeTarget {
 public:
  void setValue(double, bool) override { throw std::runtime_error("FX not loadable"); }
};

// Counts the values it gets in a counter that outlives it.
class CountingTarget : public FakeTarget {
 public:
  explicit CountingTarget(std::shared_ptr<int> count) : count_(std::move(count)) {}
  void setValue(double value, bool relative) override {
    ++*count_;
    FakeTarget::setValue(value, relative);
  }

 private:
  std::shared_ptr<int> count_;
};

// Puts one instance on a track and drives it in the two steps a value takes: an audio block reads
// the MIDI and queues the matches, then a main-loop cycle applies them to the targets. Some tests
// change a mapping between those steps to see what becomes of a value already waiting.
class ControlInputTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack("Synth");
    effect = addInstance(track);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    ASSERT_TRUE(instance().containingTrack().value());
  }

  Tessaron& instance() { return plugin(effect); }

  // A new mapping of the list with the source and a fake target, whose calls the test reads.
  std::pair<std::shared_ptr<Mapping>, FakeTarget*> addMapping(std::unique_ptr<Source> source) {
    // The raw pointer is taken before the move and does not own the target. It dangles once the
    // mapping replaces its target or is destroyed, so use it while the mapping stays in the list.
    auto target = std::make_unique<FakeTarget>();
    FakeTarget* fake = target.get();
    return {addMapping(std::move(source), std::move(target)), fake};
  }

  std::shared_ptr<Mapping> addMapping(std::unique_ptr<Source> source, std::unique_ptr<tessaron::Target> target) {
    std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
    mapping->source.set(std::move(source));
    mapping->target.set(std::move(target));
    return mapping;
  }

  std::unique_ptr<Source> cc(int channel, int number, bool is14Bit = false) {
    return std::make_unique<CCValueSource>(instance(), channel, number, SourceCharacter::KnobOrFader, is14Bit);
  }

  // The messages go in through the FX input before the next block, which then runs.
  void sendThroughFxInput(const std::vector<Bytes>& messages) {
    // The messages are all handed over first, so they land in one block and wait together for the
    // next main-loop tick. The overload tests depend on that.
    for (const Bytes& message : messages) host.sendMidi(effect, message);
    host.runAudioBlock();
  }

  // The output adds up over blocks. The note-off test passes one message in the starting block and
  // none in the next, and still reads a size of 1.
  std::vector<Bytes> output() { return host.midiOutput(effect); }

  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(ControlInputTest, ACcFromTheFxInputMovesAnFxParameterInTheNextTick) {
  // The instance itself sits at FX index 0, so the synth has to land at 1, the index that the JSON
  // and the parameter calls below use.
  ASSERT_EQ(reaper.addFx(track, "ReaSynth (Cockos)"), 1);
  std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
  mapping->source.set(cc(0, 7));
  picojson::value target;
  ASSERT_EQ(picojson::parse(target, R"({"target": {"type": 1, "fxIndex": 1, "paramIndex": 0}})"), "");
  mapping->updateFromJson(target.get<picojson::object>());
  TrackFX_SetParamNormalized(track, 1, 0, 0.0);

  sendThroughFxInput({{0xB0, 7, 127}});
  EXPECT_DOUBLE_EQ(TrackFX_GetParamNormalized(track, 1, 0), 0.0);  // only the main thread changes REAPER
  reaper.runMainLoopCycle();

  EXPECT_DOUBLE_EQ(TrackFX_GetParamNormalized(track, 1, 0), 1.0);
}

// The outcome follows the switch for the message's own kind and ignores the other one. A matched
// message with matched off and unmatched on is held back, though its target still gets the value.
struct PassThroughCase {
  bool matched;
  bool letMatchedEventsThrough;
  bool letUnmatchedEventsThrough;
  bool passed;
};

class PassThroughTest : public ControlInputTest, public testing::WithParamInterface<PassThroughCase> {};

TEST_P(PassThroughTest, TheSwitchesDecideWhatReachesTheMidiOutput) {
  const PassThroughCase& c = GetParam();
  FakeTarget* target = addMapping(cc(0, 7)).second;
  instance().letMatchedEventsThrough.set(c.letMatchedEventsThrough);
  instance().letUnmatchedEventsThrough.set(c.letUnmatchedEventsThrough);
  const Bytes message = {0xB0, static_cast<unsigned char>(c.matched ? 7 : 8), 100};

  sendThroughFxInput({message});
  reaper.runMainLoopCycle();

  EXPECT_EQ(output(), c.passed ? std::vector<Bytes>{message} : std::vector<Bytes>{});
  EXPECT_EQ(target->getSetValueCalls().size(), c.matched ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MatchedOrNotTimesSwitches, PassThroughTest,
                         testing::Values(PassThroughCase{true, false, false, false},
                                         PassThroughCase{true, false, true, false},
                                         PassThroughCase{true, true, false, true},
                                         PassThroughCase{true, true, true, true},
                                         PassThroughCase{false, false, false, false},
                                         PassThroughCase{false, false, true, true},
                                         PassThroughCase{false, true, false, false},
                                         PassThroughCase{false, true, true, true}));

TEST_F(ControlInputTest, AFourteenBitCcIsQueuedOnceAndPassedOnAsExactlyItsTwoControlChanges) {
  FakeTarget* target = addMapping(cc(2, 7, true)).second;
  instance().letMatchedEventsThrough.set(true);
  instance().letUnmatchedEventsThrough.set(true);

  sendThroughFxInput({{0xB2, 7, 100}, {0xB2, 39, 10}});
  reaper.runMainLoopCycle();

  // Neither half goes out or is offered on its own: the source consumes both.
  EXPECT_EQ(output(), (std::vector<Bytes>{{0xB2, 7, 100}, {0xB2, 39, 10}}));
  ASSERT_EQ(target->getSetValues().size(), 1u);
  // Controller 7 carries the upper seven bits and 39, which is 7 + 32, the lower seven: 100 * 128
  // + 10 = 12810, divided by the largest 14-bit value 16383, is about 0.782.
  EXPECT_NEAR(target->getSetValues()[0], (100 * 128 + 10) / 16383.0, 1e-9);
}

struct ParameterNumberCase {
  bool isRegistered;
  bool is14Bit;
  std::vector<Bytes> sent;
};

class ParameterNumberPassThroughTest : public ControlInputTest,
                                       public testing::WithParamInterface<ParameterNumberCase> {};

TEST_P(ParameterNumberPassThroughTest, TheAssembledMessageGoesOutInItsOwnOrder) {
  const ParameterNumberCase& c = GetParam();
  FakeTarget* target =
      addMapping(std::make_unique<tessaron::ParameterMessageSource>(instance(), 1, 300, c.isRegistered, c.is14Bit))
          .second;
  instance().letMatchedEventsThrough.set(true);
  instance().letUnmatchedEventsThrough.set(true);

  sendThroughFxInput(c.sent);
  reaper.runMainLoopCycle();

  // The parts are consumed; the number 300 is 2 * 128 + 44.
  EXPECT_EQ(output(), c.sent);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
}

// Controllers 99 and 98 select a non-registered number, 101 and 100 a registered one, upper half
// first. Data goes through controller 6, with 38 carrying the lower half of a 14-bit value. The
// rows with 38 send it before 6, so 6 completes the message in each row, and the output has to
// repeat that order.
INSTANTIATE_TEST_SUITE_P(
    RegisteredOrNotTimesResolution, ParameterNumberPassThroughTest,
    testing::Values(ParameterNumberCase{false, false, {{0xB1, 99, 2}, {0xB1, 98, 44}, {0xB1, 6, 3}}},
                    ParameterNumberCase{true, false, {{0xB1, 101, 2}, {0xB1, 100, 44}, {0xB1, 6, 3}}},
                    ParameterNumberCase{false, true, {{0xB1, 99, 2}, {0xB1, 98, 44}, {0xB1, 38, 5}, {0xB1, 6, 3}}},
                    ParameterNumberCase{true, true, {{0xB1, 101, 2}, {0xB1, 100, 44}, {0xB1, 38, 5}, {0xB1, 6, 3}}}));

TEST_F(ControlInputTest, AChosenControlDeviceTakesOverFromTheFxInput) {
  reaper.setMidiInput(3, "Faders");
  reaper.setMidiInput(4, "Pads");
  FakeTarget* target = addMapping(cc(0, 7)).second;
  instance().letMatchedEventsThrough.set(true);
  instance().controlDevice.set(kestrum::MidiInputDevice(3));

  // One message matches and one does not, and both switches are on, the unmatched one from the
  // start state. An empty output therefore means that the FX input was ignored as a whole, not
  // filtered.
  sendThroughFxInput({{0xB0, 7, 127}, {0xB0, 8, 127}});
  reaper.runMainLoopCycle();
  EXPECT_TRUE(output().empty());
  EXPECT_TRUE(target->getSetValueCalls().empty());

  reaper.injectMidi(4, {0xB0, 7, 127});
  host.runAudioBlock();
  reaper.runMainLoopCycle();
  EXPECT_TRUE(target->getSetValueCalls().empty());

  // The value arrives now, 127 / 127 = 1.0, yet the output stays empty with the matched switch on:
  // passing on applies to what the FX input brings.
  reaper.injectMidi(3, {0xB0, 7, 127});
  host.runAudioBlock();
  reaper.runMainLoopCycle();
  EXPECT_EQ(target->getSetValues(), std::vector<double>{1.0});
  EXPECT_TRUE(output().empty());

  // Back to the FX input: the device is left alone again.
  instance().controlDevice.set(boost::none);
  // The device and the FX input both send in the same block, with different values. A single new
  // value of 64 / 127, about 0.504, shows that the device's 0 was not taken.
  reaper.injectMidi(3, {0xB0, 7, 0});
  sendThroughFxInput({{0xB0, 7, 64}});
  reaper.runMainLoopCycle();
  ASSERT_EQ(target->getSetValues().size(), 2u);
  EXPECT_NEAR(target->getSetValues()[1], 64 / 127.0, 1e-9);
}

TEST_F(ControlInputTest, ANoteOffInTheBlockWhereTheTransportStartsIsPassedButNotOffered) {
  FakeTarget* target = addMapping(std::make_unique<tessaron::NoteVelocitySource>(instance(), 0, 60)).second;
  host.runAudioBlock();  // the last block saw the transport stopped

  // This block sees the transport running while the one before saw it stopped, so its note-off is
  // put down to the start. By the second send the previous block has already seen it running, and
  // the same message counts as played.
  host.setTransportPlaying(true);
  sendThroughFxInput({{0x80, 60, 0}});
  reaper.runMainLoopCycle();
  EXPECT_EQ(output(), (std::vector<Bytes>{{0x80, 60, 0}}));
  EXPECT_TRUE(target->getSetValueCalls().empty());

  sendThroughFxInput({{0x80, 60, 0}});
  reaper.runMainLoopCycle();
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
  EXPECT_EQ(output().size(), 1u);  // matched now, and matched events stay in
}

TEST_F(ControlInputTest, AResetForgetsHalfAssembledParameterNumbers) {
  FakeTarget* target =
      addMapping(std::make_unique<tessaron::ParameterMessageSource>(instance(), 1, 300, false, false)).second;
  sendThroughFxInput({{0xB1, 99, 2}, {0xB1, 98, 44}});

  // Switching the effect on (a value of 1) makes the control input forget number 300, selected by
  // the two messages before. The data entry that follows then has no parameter number to belong
  // to.
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  sendThroughFxInput({{0xB1, 6, 3}});
  reaper.runMainLoopCycle();

  EXPECT_TRUE(target->getSetValueCalls().empty());
}

TEST_F(ControlInputTest, TheOnePresetSlotHoldsTheStartStateUnderADash) {
  const IPreset* preset = static_cast<IPlugVST*>(effect->object)->getPreset(0);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->name, "-");
  EXPECT_TRUE(preset->isCaptured);
  EXPECT_GT(preset->chunk.size(), 4);
}

// --- The control queue ---

TEST_F(ControlInputTest, TwoHundredFiftyQueuedPressesApplyAsOneHundredOneHundredFiftyInOrder) {
  FakeTarget* target =
      addMapping(std::make_unique<CCValueSource>(instance(), 0, 7, SourceCharacter::Switch)).second;
  std::vector<Bytes> messages(250, Bytes{0xB0, 7, 127});
  sendThroughFxInput(messages);

  // A tick applies at most 100 waiting values, and presses of a switch are not merged. The counts
  // are cumulative: 100, 200, then the remaining 50 for 250. The fourth tick shows that nothing is
  // applied twice.
  std::vector<std::size_t> applied;
  for (int tick = 0; tick < 4; ++tick) {
    reaper.runMainLoopCycle();
    applied.push_back(target->getSetValueCalls().size());
  }

  EXPECT_EQ(applied, (std::vector<std::size_t>{100, 200, 250, 250}));
}

TEST_F(ControlInputTest, UnderOverloadAFadersNewestValueReplacesItsOlderWaitingValues) {
  FakeTarget* fader = addMapping(cc(0, 7)).second;
  FakeTarget* button =
      addMapping(std::make_unique<CCValueSource>(instance(), 0, 8, SourceCharacter::Switch)).second;
  std::vector<Bytes> messages;
  // Sends 250 fader values and, at every fifth step from 0 to 245, a press: 300 messages, more
  // than one tick can apply. The last fader value is 249 % 128 = 121, so 121 / 127 has to be the
  // one applied.
  for (int i = 0; i < 250; ++i) {
    messages.push_back({0xB0, 7, static_cast<unsigned char>(i % 128)});
    if (i % 5 == 0) messages.push_back({0xB0, 8, 127});
  }
  sendThroughFxInput(messages);

  reaper.runMainLoopCycles(3);

  // 50 presses and one fader value waited: all fit into one tick.
  EXPECT_EQ(fader->getSetValues(), std::vector<double>{(249 % 128) / 127.0});
  EXPECT_EQ(button->getSetValueCalls().size(), 50u);
}

TEST_F(ControlInputTest, AValueQueuedBeforeControlWasDisabledDoesNothing) {
  auto [mapping, target] = addMapping(cc(0, 7));
  sendThroughFxInput({{0xB0, 7, 127}});
  // The value is already waiting when control goes off, so the flag has to count when the tick
  // applies the value, not just when the message is matched.
  mapping->controlIsEnabled.set(false);

  reaper.runMainLoopCycle();

  EXPECT_TRUE(target->getSetValueCalls().empty());
}

TEST_F(ControlInputTest, AValueQueuedBeforeItsSourceWasReplacedDoesNothing) {
  auto [mapping, target] = addMapping(cc(0, 7));
  sendThroughFxInput({{0xB0, 7, 127}, {0xB0, 7, 64}});
  // The waiting values were made for a CC source and would now meet a source of another type. They
  // have to be dropped, and the empty console shows that this is not reported as a failure.
  mapping->source.set(std::make_unique<tessaron::ParameterMessageSource>(instance(), 0, 7, false, false));

  reaper.runMainLoopCycle();

  EXPECT_TRUE(target->getSetValueCalls().empty());
  EXPECT_EQ(reaper.consoleText(), "");
}

TEST_F(ControlInputTest, AFailingTargetIsReportedOnceAndTheLaterValuesStillApply) {
  // Both mappings listen to the same controller, and the failing one is added first. Its exception
  // must not end the tick, or the second mapping's value would be lost with it.
  addMapping(cc(0, 7), std::make_unique<VanishedTarget>())->name.set("Gone");
  FakeTarget* target = addMapping(cc(0, 7)).second;

  sendThroughFxInput({{0xB0, 7, 127}});
  reaper.runMainLoopCycle();

  EXPECT_EQ(target->getSetValues(), std::vector<double>{1.0});
  const std::vector<std::string> console = reaper.consoleMessages();
  EXPECT_EQ(std::count(console.begin(), console.end(),
                       "Tessaron could not apply a MIDI value to mapping \"Gone\": FX not loadable\n"),
            1);
}

TEST_F(ControlInputTest, AMappingRemovedAfterItsValueWasQueuedIsAppliedOnceAndThenReleased) {
  const auto applied = std::make_shared<int>(0);
  std::shared_ptr<Mapping> mapping = addMapping(cc(0, 7), std::make_unique<CountingTarget>(applied));
  const std::weak_ptr<Mapping> weak = mapping;
  sendThroughFxInput({{0xB0, 7, 127}});
  // Removal does not cancel what is waiting: the count still reaches 1 in the next tick. After
  // that the queue must drop its reference, the last one left, or the weak pointer would not
  // expire.
  instance().mappingList().removeMapping(mapping);
  mapping.reset();
  ASSERT_FALSE(weak.expired());  // the queued value holds it

  reaper.runMainLoopCycle();

  EXPECT_EQ(*applied, 1);
  EXPECT_TRUE(weak.expired());
  sendThroughFxInput({{0xB0, 7, 127}});
  reaper.runMainLoopCycle();
  EXPECT_EQ(*applied, 1);
}

}  // namespace
