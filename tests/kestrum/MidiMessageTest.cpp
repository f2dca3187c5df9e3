/*
 * Checks how MIDI messages are built from factories, raw bytes and REAPER's event structure, and
 * how they are read back. A message consists of a status byte, two data bytes and a frame offset;
 * the type, channel and note views are worked out from those bytes. Most tests therefore compare
 * bytes through one shared helper and look at the offset separately. Channels count from 0 to 15
 * here.
 */
#include "kestrum/IncomingMidiEvent.h"
#include "kestrum/MidiMessage.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kestrum::MidiMessage;

namespace {

void expectBytes(const MidiMessage& message, int status, int data1, int data2) {
  EXPECT_EQ(message.statusByte(), status);
  EXPECT_EQ(message.dataByte1(), data1);
  EXPECT_EQ(message.dataByte2(), data2);
}

// Messages with one data byte leave the second at 0. A pitch bend value is split into seven-bit
// halves, low half first: 8192 is 64 * 128 + 0, giving 0x00 and 0x40, and 129 is 1 * 128 + 1,
// giving 0x01 and 0x01.
TEST(MidiMessage, FactoriesLayOutTheBytes) {
  const struct {
    MidiMessage message;
    int status;
    int data1;
    int data2;
  } cases[] = {
      {MidiMessage::empty(), 0x00, 0, 0},
      {MidiMessage::noteOff(1, 60, 64), 0x81, 60, 64},
      {MidiMessage::noteOn(15, 64, 100), 0x9F, 64, 100},
      {MidiMessage::polyphonicKeyPressure(2, 61, 33), 0xA2, 61, 33},
      {MidiMessage::controlChange(0, 7, 127), 0xB0, 7, 127},
      {MidiMessage::programChange(3, 12), 0xC3, 12, 0},
      {MidiMessage::channelPressure(4, 99), 0xD4, 99, 0},
      {MidiMessage::pitchBendChange(2, 8192), 0xE2, 0x00, 0x40},
      {MidiMessage::pitchBendChange(0, 16383), 0xE0, 0x7F, 0x7F},
      {MidiMessage::pitchBendChange(0, 129), 0xE0, 0x01, 0x01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status);
    expectBytes(c.message, c.status, c.data1, c.data2);
    EXPECT_EQ(c.message.frameOffset(), 0);
  }
  EXPECT_EQ(MidiMessage::noteOn(0, 1, 2, 512).frameOffset(), 512);
}

// The first message carries the upper seven bits on the given controller, the second the lower
// seven on the controller 32 above it: 7 pairs with 39. Controller 31 is the last whose partner,
// 63, stays clear of the next range. Both halves of 16383 are 127.
TEST(MidiMessage, FourteenBitControlChangeIsAnMsbLsbPair) {
  const auto full = MidiMessage::controlChange14Bit(0, 7, 16383, 33);
  expectBytes(full.first, 0xB0, 7, 127);
  expectBytes(full.second, 0xB0, 39, 127);
  EXPECT_EQ(full.second.frameOffset(), 33);

  const auto mixed = MidiMessage::controlChange14Bit(5, 31, (100 << 7) | 3);
  expectBytes(mixed.first, 0xB5, 31, 100);
  expectBytes(mixed.second, 0xB5, 63, 3);
}

// 0x93 splits into type 0x90 and channel 3. A note-on with velocity 0 counts as a note-off, as
// MIDI defines it, so code that tests the type alone would take a released key for a pressed one.
TEST(MidiMessage, DerivedViewsAndNoteKinds) {
  const MidiMessage message(0x93, 60, 0, 0);
  EXPECT_EQ(message.type(), 0x90);
  EXPECT_EQ(message.channel(), 3);
  EXPECT_EQ(message.keyNumber(), 60);
  EXPECT_EQ(message.velocity(), 0);
  EXPECT_EQ(message.size(), 3);

  const struct {
    MidiMessage message;
    bool isNote;
    bool isNoteOn;
    bool isNoteOff;
  } cases[] = {{MidiMessage(0x90, 60, 0, 0), true, false, true},
               {MidiMessage(0x80, 60, 64, 0), true, false, true},
               {MidiMessage(0x9F, 60, 1, 0), true, true, false},
               {MidiMessage(0xB0, 60, 64, 0), false, false, false},
               {MidiMessage::empty(), false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.message.statusByte()) << " velocity " << int(c.message.velocity()));
    EXPECT_EQ(c.message.isNote(), c.isNote);
    EXPECT_EQ(c.message.isNoteOn(), c.isNoteOn);
    EXPECT_EQ(c.message.isNoteOff(), c.isNoteOff);
  }
  EXPECT_TRUE(MidiMessage::empty().isEmpty());
  // A status byte with two zero data bytes is still a message; only the all-zero one is empty.
  EXPECT_FALSE(MidiMessage(0xF8, 0, 0, 0).isEmpty());
}

TEST(MidiMessage, ByteChecksItsIndex) {
  const MidiMessage message(0xB1, 2, 3, 0);
  EXPECT_EQ(message.byte(0), 0xB1);
  EXPECT_EQ(message.byte(2), 3);
  // Valid indices are 0 to 2. The frame offset is not reachable as a fourth byte.
  EXPECT_THROW(message.byte(3), std::out_of_range);
  EXPECT_THROW(message.byte(-1), std::out_of_range);
}

// Each unequal pair differs in exactly one part: offset, second data byte, first data byte, then
// channel.
TEST(MidiMessage, EqualityComparesFrameOffsetAndAllBytes) {
  EXPECT_EQ(MidiMessage(0x90, 64, 100, 7), MidiMessage::noteOn(0, 64, 100, 7));
  EXPECT_NE(MidiMessage(0x90, 64, 100, 7), MidiMessage::noteOn(0, 64, 100, 8));
  EXPECT_NE(MidiMessage(0x90, 64, 100, 7), MidiMessage::noteOn(0, 64, 101, 7));
  EXPECT_NE(MidiMessage(0x90, 64, 100, 7), MidiMessage::noteOn(0, 65, 100, 7));
  EXPECT_NE(MidiMessage(0x90, 64, 100, 7), MidiMessage::noteOn(1, 64, 100, 7));
}

// The event's size decides how many bytes count. The 0x77 filler stands behind that size and must
// not leak into the message, where unused bytes read as 0. Of an event longer than three bytes the
// first three are kept, so the sysex loses its closing 0xF7.
TEST(MidiMessage, ReadsEventsOfEverySize) {
  MIDI_event_t programChange{10, 2, {0xC0, 5, 0x77, 0x77}};
  MIDI_event_t clock{20, 1, {0xF8, 0x77, 0x77, 0x77}};
  MIDI_event_t nothing{0, 0, {0x77, 0x77, 0x77, 0x77}};
  MIDI_event_t sysex{30, 4, {0xF0, 0x41, 0x10, 0xF7}};
  expectBytes(MidiMessage(programChange), 0xC0, 5, 0);
  EXPECT_EQ(MidiMessage(programChange).frameOffset(), 10);
  expectBytes(MidiMessage(clock), 0xF8, 0, 0);
  expectBytes(MidiMessage(nothing), 0, 0, 0);
  expectBytes(MidiMessage(sysex), 0xF0, 0x41, 0x10);
}

TEST(IncomingMidiEvent, CarriesDeviceAndMessage) {
  const kestrum::IncomingMidiEvent event(kestrum::MidiInputDevice(4), MidiMessage::noteOn(0, 64, 100));
  EXPECT_EQ(event.inputDevice().id(), 4);
  EXPECT_EQ(event.message(), MidiMessage(0x90, 64, 100, 0));
}

}  // namespace
