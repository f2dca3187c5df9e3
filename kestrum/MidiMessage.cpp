/*
 * Builds and compares three-byte MIDI messages. The named factories for channel messages all go
 * through ofChannelMessage, which puts type and channel into one status byte and narrows the data
 * to bytes. Nothing is range-checked on the way in, so callers must pass channels from 0 to 15 and
 * data from 0 to 127.
 */
#include "kestrum/MidiMessage.h"

#include <stdexcept>

namespace kestrum {

namespace {

unsigned char byteOf(const MIDI_event_t& event, int index) {
  // An event may be shorter than three bytes: with size 2, index 2 gives 0 instead of whatever the
  // buffer holds there.
  return event.size > index ? event.midi_message[index] : 0;
}

}  // namespace

MidiMessage::MidiMessage(unsigned char statusByte, unsigned char dataByte1, unsigned char dataByte2,
                         std::int32_t frameOffset)
    : frameOffset_(frameOffset), bytes_{statusByte, dataByte1, dataByte2} {}

MidiMessage::MidiMessage(const MIDI_event_t& event)
    : frameOffset_(event.frame_offset),
      bytes_{byteOf(event, 0), byteOf(event, 1), byteOf(event, 2)} {}

MidiMessage MidiMessage::empty() { return MidiMessage(0, 0, 0, 0); }

MidiMessage MidiMessage::ofChannelMessage(int type, int channel, int dataByte1, int dataByte2,
                                          std::int32_t frameOffset) {
  // The types have their low four bits clear, so adding the channel fills them: 0x90 + 2 gives
  // 0x92. A channel of 16 would carry into the type and turn 0x90 into 0xA0.
  return MidiMessage(static_cast<unsigned char>(type + channel), static_cast<unsigned char>(dataByte1),
                     static_cast<unsigned char>(dataByte2), frameOffset);
}

MidiMessage MidiMessage::noteOff(int channel, int keyNumber, int velocity, std::int32_t frameOffset) {
  return ofChannelMessage(0x80, channel, keyNumber, velocity, frameOffset);
}

MidiMessage MidiMessage::noteOn(int channel, int keyNumber, int velocity, std::int32_t frameOffset) {
  return ofChannelMessage(0x90, channel, keyNumber, velocity, frameOffset);
}

MidiMessage MidiMessage::polyphonicKeyPressure(int channel, int keyNumber, int pressure, std::int32_t frameOffset) {
  return ofChannelMessage(0xA0, channel, keyNumber, pressure, frameOffset);
}

MidiMessage MidiMessage::controlChange(int channel, int controllerNumber, int value, std::int32_t frameOffset) {
  return ofChannelMessage(0xB0, channel, controllerNumber, value, frameOffset);
}

MidiMessage MidiMessage::programChange(int channel, int programNumber, std::int32_t frameOffset) {
  // A program change has one data byte; the unused third byte is 0, so equal changes compare
  // equal.
  return ofChannelMessage(0xC0, channel, programNumber, 0, frameOffset);
}

MidiMessage MidiMessage::channelPressure(int channel, int pressure, std::int32_t frameOffset) {
  return ofChannelMessage(0xD0, channel, pressure, 0, frameOffset);
}

MidiMessage MidiMessage::pitchBendChange(int channel, int value, std::int32_t frameOffset) {
  // The 14-bit value (0 to 16383) goes out low seven bits first: the centre, 8192, becomes data
  // bytes 0 and 64.
  return ofChannelMessage(0xE0, channel, value & 0x7F, value >> 7, frameOffset);
}

std::pair<MidiMessage, MidiMessage> MidiMessage::controlChange14Bit(int channel, int controllerNumber, int value,
                                                                    std::int32_t frameOffset) {
  // Value 1000 on controller 7 gives 7 on controller 7 and 104 on controller 39, as 7 * 128 + 104
  // = 1000.
  return {controlChange(channel, controllerNumber, value >> 7, frameOffset),
          controlChange(channel, controllerNumber + 32, value & 0x7F, frameOffset)};
}

unsigned char MidiMessage::byte(int index) const {
  // Tested while still signed: the cast below would turn a negative index into a huge one, and the
  // array's operator[] checks nothing.
  if (index < 0 || index > 2) {
    throw std::out_of_range("MIDI message byte index out of range");
  }
  return bytes_[static_cast<std::size_t>(index)];
}

bool operator==(const MidiMessage& a, const MidiMessage& b) {
  // The offset counts too: the same bytes at another place in the block make a different message.
  return a.frameOffset() == b.frameOffset() && a.statusByte() == b.statusByte() && a.dataByte1() == b.dataByte1() &&
         a.dataByte2() == b.dataByte2();
}

bool operator!=(const MidiMessage& a, const MidiMessage& b) { return !(a == b); }

}  // namespace kestrum
