// The control input on its own, fed with MIDI messages as the host's MIDI call and REAPER's audio hook hand them
// over, and checked through what its queue applies to the mappings in a main-loop tick and what it passes on to the
// plug-in's MIDI output.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kestrum/IncomingMidiEvent.h"
#include "kestrum/MidiMessage.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tests/plugin/ControlInputFixture.h"

namespace tessaron {
namespace {

class ControlInputComponentTest : public ControlInputFixture {};

struct PassThroughCase {
  bool matching;
  bool letMatched;
  bool letUnmatched;
  bool passedOn;
};

TEST_F(ControlInputComponentTest, QueuesMatchedMessagesAndPassesOnWhatTheSwitchesLet) {
  FakeTarget* target = addMapping(cc(0, 1)).second;
  const PassThroughCase cases[] = {
      {true, false, true, false}, {true, true, false, true},   {false, false, true, true},
      {false, true, false, false}, {true, true, true, true},   {false, false, false, false},
  };
  for (const PassThroughCase& c : cases) {
    letMatchedEventsThrough.set(c.letMatched);
    letUnmatchedEventsThrough.set(c.letUnmatched);
    instance.passedOn.clear();
    target->clearSetValueCalls();
    const unsigned char number = c.matching ? 1 : 2;
    send(0xB0, number, 64);
    EXPECT_EQ(tick(), c.matching ? 1u : 0u);
    EXPECT_EQ(target->getSetValueCalls().size(), c.matching ? 1u : 0u);
    EXPECT_EQ(instance.passedOn, c.passedOn ? (Bytes{{0xB0, number, 64}}) : Bytes{})
        << "matching " << c.matching << ", matched through " << c.letMatched << ", unmatched through "
        << c.letUnmatched;
  }
}

TEST_F(ControlInputComponentTest, AssemblesA14BitControlWhoseHalvesNoMappingSeesAlone) {
  FakeTarget* fourteenBit = addMapping(cc(0, 3, true)).second;
  FakeTarget* plain = addMapping(cc(0, 3)).second;
  letMatchedEventsThrough.set(true);
  send(0xB0, 3, 10);
  send(0xB0, 35, 5);
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(fourteenBit->getSetValueCalls().size(), 1u);
  EXPECT_TRUE(plain->getSetValueCalls().empty());
  EXPECT_EQ(instance.passedOn, (Bytes{{0xB0, 3, 10}, {0xB0, 35, 5}}));
}

TEST_F(ControlInputComponentTest, ANoteOffOfATransportStartPassesOnWithoutReachingTheMappings) {
  FakeTarget* target = addMapping(std::make_unique<NoteVelocitySource>(owner, 0, 60)).second;
  input->noteTransportAtBlockEnd(false);
  input->beginMidiCall(true);
  send(0x80, 60, 0);
  EXPECT_EQ(tick(), 0u);
  EXPECT_EQ(instance.passedOn, (Bytes{{0x80, 60, 0}}));

  // Once a block has seen the transport run, a note-off is played again.
  input->noteTransportAtBlockEnd(true);
  input->beginMidiCall(true);
  send(0x80, 60, 0);
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
}

TEST_F(ControlInputComponentTest, IgnoresTheFxInputWhileAControlDeviceIsChosen) {
  FakeTarget* target = addMapping(cc(0, 1)).second;
  controlDevice.set(kestrum::MidiInputDevice(3));
  IMidiMsg message;
  message.status = 0xB0;
  message.data1 = 1;
  message.data2 = 64;
  input->receiveFxInputMidi(message);
  EXPECT_EQ(tick(), 0u);
  EXPECT_TRUE(target->getSetValueCalls().empty());
  EXPECT_TRUE(instance.passedOn.empty());

  controlDevice.set(boost::none);
  input->receiveFxInputMidi(message);
  EXPECT_EQ(tick(), 1u);
}

TEST_F(ControlInputComponentTest, HandsTheMessagesToSourceLearningUntilGivenBack) {
  FakeTarget* target = addMapping(cc(0, 1)).second;
  std::vector<int> learned;
  input->holdSourceLearning(
      input->sourceLearningInput().messages().subscribe([&](const IMidiMsg& message) { learned.push_back(message.data1); }));
  // Taking over ends the learning held before: only the new one sees the messages.
  input->takeOverForSourceLearning();
  std::vector<int> learnedNow;
  input->holdSourceLearning(input->sourceLearningInput().messages().subscribe(
      [&](const IMidiMsg& message) { learnedNow.push_back(message.data1); }));
  send(0xB0, 1, 64);
  EXPECT_EQ(tick(), 0u);
  EXPECT_TRUE(instance.passedOn.empty());
  EXPECT_TRUE(learned.empty());
  EXPECT_EQ(learnedNow, std::vector<int>{1});

  input->subscribeToMidi();
  send(0xB0, 1, 64);
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);
  EXPECT_EQ(learnedNow, std::vector<int>{1});
}

// The routes follow every change of a mapping that decides what it matches.
TEST_F(ControlInputComponentTest, TheRoutesFollowSourcesControlFlagsAndTheList) {
  const auto [mapping, target] = addMapping(cc(0, 1));
  const auto reaches = [&, target = target](unsigned char number) {
    target->clearSetValueCalls();
    send(0xB0, number, 64);
    tick();
    return target->getSetValueCalls().size() == 1;
  };
  ASSERT_TRUE(reaches(1));

  static_cast<CCValueSource&>(*mapping->source.get()).number.set(2);
  EXPECT_FALSE(reaches(1));
  EXPECT_TRUE(reaches(2));

  mapping->source.set(cc(0, 5));
  EXPECT_TRUE(reaches(5));
  // The replaced source's settings no longer count; the new one's do.
  static_cast<CCValueSource&>(*mapping->source.get()).number.set(6);
  EXPECT_TRUE(reaches(6));

  mapping->controlIsEnabled.set(false);
  EXPECT_FALSE(reaches(6));
  mapping->controlIsEnabled.set(true);
  EXPECT_TRUE(reaches(6));

  mappings->removeMapping(mapping);
  EXPECT_FALSE(reaches(6));
  // A removed mapping's changes publish nothing that would bring it back, not even a source that reads a device
  // itself (the global-source set's routes are offered MIDI clock).
  mapping->controlIsEnabled.set(false);
  mapping->controlIsEnabled.set(true);
  EXPECT_FALSE(reaches(6));
  mapping->source.set(std::make_unique<MidiClockTransportSource>(owner, kestrum::MidiInputDevice(4)));
  EXPECT_TRUE(input->globalSourceMappings().empty());
}

TEST_F(ControlInputComponentTest, MidiClockReachesTheMappingsThatReadADeviceThemselves) {
  const kestrum::MidiInputDevice device(4);
  const auto [mapping, target] = addMapping(std::make_unique<MidiClockTransportSource>(owner, device));
  EXPECT_EQ(input->globalSourceMappings().count(mapping), 1u);
  input->onIncomingMidiEvent(kestrum::IncomingMidiEvent(device, kestrum::MidiMessage(0xFA, 0, 0, 0)));
  EXPECT_EQ(tick(), 1u);
  EXPECT_EQ(target->getSetValueCalls().size(), 1u);

  mapping->source.set(cc(0, 1));
  EXPECT_TRUE(input->globalSourceMappings().empty());
  input->onIncomingMidiEvent(kestrum::IncomingMidiEvent(device, kestrum::MidiMessage(0xFA, 0, 0, 0)));
  EXPECT_EQ(tick(), 0u);
}

TEST_F(ControlInputComponentTest, AMappingThatOutlivesTheControlInputChangesNothingThere) {
  const std::shared_ptr<Mapping> mapping = addMapping(cc(0, 1)).first;
  // Once stopped, the control input takes no mapping into the global-source set, which would register it with
  // REAPER's audio hook again.
  input->stop();
  static_cast<CCValueSource&>(*mapping->source.get()).number.set(2);
  mapping->source.set(std::make_unique<MidiClockTransportSource>(owner, kestrum::MidiInputDevice(4)));
  EXPECT_TRUE(input->globalSourceMappings().empty());
  destroyInput();
  mapping->source.set(cc(0, 3));
  mapping->controlIsEnabled.set(false);
  mappings->notifyMappingsChanged();
}

}  // namespace
}  // namespace tessaron
