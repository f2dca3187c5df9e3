/*
 * Sends host-built event lists to the plug-in's effect record and checks what reaches the plug-in,
 * what returns to the host, and how the host's time record is read. Events enter through
 * effProcessEvents and end up in the plug-in's midiIn. Messages the plug-in sends are queued until
 * the next audio block, which passes them to the host as one list, so a test has to run a block
 * before it looks at midiOutput. The event lists hold pointers only, so the events must outlive
 * the call that delivers them.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

VstMidiEvent midiEvent(int deltaFrames, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  // By the VST convention this counts the bytes after the type and byteSize fields, two 32-bit
  // integers that make up the 8.
  event.byteSize = sizeof(VstMidiEvent) - 8;
  event.deltaFrames = deltaFrames;
  // midiData holds plain chars. The cast keeps the bit pattern, so 0xB0 may be negative here and
  // becomes 0xB0 again once it is cast back to an unsigned byte.
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

// A VstEvents with room for every pointer, as hosts build it.
class EventList {
public:
  void add(VstEvent* event) { pointers.push_back(event); }
  VstEvents* events() {
    // Two pointer-sized words cover the count and the reserved field, then comes one word per
    // event. The minimum of two matches the slots VstEvents itself declares: one event takes 4
    // words, five take 7. Every call rebuilds the storage, so a list returned earlier must not be
    // used after the next call.
    storage.assign(2 + std::max<std::size_t>(pointers.size(), 2), 0);
    auto* list = new (storage.data()) VstEvents{};
    list->numEvents = static_cast<std::int32_t>(pointers.size());
    VstEvent** slots = list->events;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
      slots[i] = pointers[i];
    }
    return list;
  }

private:
  std::vector<VstEvent*> pointers;
  std::vector<std::intptr_t> storage;
};

class MidiEventsTest : public ::testing::Test {
protected:
  // The list lives only until this returns. Tests can still read the messages afterwards because
  // the plug-in's midiIn holds messages of its own, not pointers to these events.
  std::intptr_t deliver(std::vector<VstMidiEvent>& midi) {
    EventList list;
    for (VstMidiEvent& event : midi) {
      list.add(reinterpret_cast<VstEvent*>(&event));
    }
    return dispatch(hosted.effect, effProcessEvents, 0, 0, list.events());
  }
  // Null buffers are enough because the test configuration has no channels ("0-0"), so the
  // plug-in's loop over the outputs touches nothing.
  void block() { hosted.effect.processDoubleReplacing(&hosted.effect, nullptr, nullptr, 128); }

  HostedPlug hosted;
  // Has to be declared after hosted, since members are initialised in order of declaration and
  // this one reads hosted.plug.
  TestPlug& plug = *hosted.plug;
};

TEST_F(MidiEventsTest, EveryMidiEventReachesThePluginInOrder) {
  VstMidiEvent first = midiEvent(0, 0xB0, 7, 100);
  VstMidiEvent second = midiEvent(17, 0x91, 60, 127);
  VstMidiEvent third = midiEvent(127, 0xE2, 0x7F, 0x40);
  // The SysEx event and the null pointer sit between the MIDI events, so the test shows that they
  // are skipped without ending the walk through the list: three of the five entries arrive, and
  // the call still answers 1.
  VstEvent sysEx{};
  sysEx.type = kVstSysExType;
  EventList list;
  list.add(reinterpret_cast<VstEvent*>(&first));
  list.add(&sysEx);
  list.add(nullptr);
  list.add(reinterpret_cast<VstEvent*>(&second));
  list.add(reinterpret_cast<VstEvent*>(&third));

  EXPECT_EQ(dispatch(hosted.effect, effProcessEvents, 0, 0, list.events()), 1);
  const std::vector<IMidiMsg> expected = {{0, 0xB0, 7, 100}, {17, 0x91, 60, 127}, {127, 0xE2, 0x7F, 0x40}};
  EXPECT_EQ(plug.midiIn, expected);
  EXPECT_EQ(dispatch(hosted.effect, effProcessEvents, 0, 0, nullptr), 0);
}

TEST_F(MidiEventsTest, BytesAreHandedOverUnchecked) {
  // The first message has a status byte without its high bit and data bytes above 0x7F, the second
  // an offset before the block. A plug-in therefore has to do its own range checks.
  std::vector<VstMidiEvent> midi = {midiEvent(0, 0x00, 0xFF, 0x80), midiEvent(-3, 0x45, 1, 2)};
  deliver(midi);
  const std::vector<IMidiMsg> expected = {{0, 0x00, 0xFF, 0x80}, {-3, 0x45, 1, 2}};
  EXPECT_EQ(plug.midiIn, expected);
}

TEST_F(MidiEventsTest, SentMessagesLeaveAtTheEndOfTheBlockInOrder) {
  plug.echoesMidi = true;
  std::vector<VstMidiEvent> midi;
  for (int i = 0; i < 5; ++i) {
    midi.push_back(midiEvent(i * 10, 0xB0, static_cast<std::uint8_t>(99 + i), static_cast<std::uint8_t>(i)));
  }
  deliver(midi);
  EXPECT_TRUE(hosted.host.midiOutput.empty()) << "nothing leaves before the block";

  block();
  ASSERT_EQ(hosted.host.midiOutput.size(), 1u);
  // All five messages, at offsets 0 to 40, travel in a single list. Sending empties the queue,
  // which is why the second block below adds nothing.
  EXPECT_EQ(hosted.host.midiOutput[0], plug.midiIn);

  block();
  EXPECT_EQ(hosted.host.midiOutput.size(), 1u) << "a block without MIDI sends no event list";
}

TEST_F(MidiEventsTest, FloatBlocksSendToo) {
  EXPECT_TRUE(plug.sendMidiMsg(IMidiMsg{3, 0x80, 60, 0}));
  hosted.effect.processReplacing(&hosted.effect, nullptr, nullptr, 64);
  ASSERT_EQ(hosted.host.midiOutput.size(), 1u);
  // The preprocessor splits macro arguments at commas inside braces, so the inner message needs
  // its parentheses.
  EXPECT_EQ(hosted.host.midiOutput[0], std::vector<IMidiMsg>{(IMidiMsg{3, 0x80, 60, 0})});
}

TEST(MidiConfigTest, PluginWithoutMidiNeitherReceivesNorSends) {
  EffectConfig config = testConfig();
  config.receivesMidi = false;
  config.sendsMidi = false;
  HostedPlug hosted(config);
  VstMidiEvent note = midiEvent(0, 0x90, 60, 100);
  EventList list;
  list.add(reinterpret_cast<VstEvent*>(&note));
  EXPECT_EQ(dispatch(hosted.effect, effProcessEvents, 0, 0, list.events()), 0);
  EXPECT_TRUE(hosted.plug->midiIn.empty());
  EXPECT_FALSE(hosted.plug->sendMidiMsg(IMidiMsg{0, 0x90, 60, 100}));
  hosted.effect.processDoubleReplacing(&hosted.effect, nullptr, nullptr, 64);
  EXPECT_TRUE(hosted.host.midiOutput.empty());
}

TEST(HostTimeTest, ReadsWhatTheHostMarksValid) {
  HostedPlug hosted;
  // A reference to the host's own record: the values set here stay the same for every case, and
  // only the flags and the willingness to answer vary. The values differ from the defaults, so a
  // field taken without its flag would show, for example 95.5 instead of 120.
  VstTimeInfo& time = hosted.host.timeInfo;
  time.samplePos = 4096.0;
  time.tempo = 95.5;
  time.ppqPos = 8.25;
  time.barStartPos = 8.0;
  time.cycleStartPos = 4.0;
  time.cycleEndPos = 12.0;
  time.timeSigNumerator = 7;
  time.timeSigDenominator = 8;

  struct Case {
    const char* what;
    bool answers;
    std::int32_t flags;
    ITimeInfo expected;
  };
  // Without an answer the result equals a default ITimeInfo. The sample position has no flag here
  // and is taken from any answer, while unmarked fields fall back to tempo 120, positions of -1
  // and a 4/4 signature.
  const Case cases[] = {
      {"no answer", false, 0, ITimeInfo{}},
      {"position only", true, 0, ITimeInfo{120.0, 4096.0, -1.0, -1.0, -1.0, -1.0, 4, 4, false, false}},
      {"all valid, playing and looping", true,
       kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid |
           kVstTransportPlaying | kVstTransportCycleActive,
       ITimeInfo{95.5, 4096.0, 8.25, 8.0, 4.0, 12.0, 7, 8, true, true}},
  };
  for (const Case& c : cases) {
    hosted.host.answersTime = c.answers;
    time.flags = c.flags;
    // A new object for each case, so that no value can linger from the case before.
    ITimeInfo info;
    hosted.plug->getTime(info);
    EXPECT_EQ(info.tempo, c.expected.tempo) << c.what;
    EXPECT_EQ(info.samplePos, c.expected.samplePos) << c.what;
    EXPECT_EQ(info.ppqPos, c.expected.ppqPos) << c.what;
    EXPECT_EQ(info.lastBar, c.expected.lastBar) << c.what;
    EXPECT_EQ(info.cycleStart, c.expected.cycleStart) << c.what;
    EXPECT_EQ(info.cycleEnd, c.expected.cycleEnd) << c.what;
    EXPECT_EQ(info.numerator, c.expected.numerator) << c.what;
    EXPECT_EQ(info.denominator, c.expected.denominator) << c.what;
    EXPECT_EQ(info.transportIsRunning, c.expected.transportIsRunning) << c.what;
    EXPECT_EQ(info.transportLoopEnabled, c.expected.transportLoopEnabled) << c.what;
  }
}

}  // namespace
