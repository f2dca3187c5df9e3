#pragma once

#include "platform/reaper/Midi.h"

#include <array>
#include <cstdint>
#include <utility>

namespace kestrum {

// One short MIDI message and its place in the audio block. Values only: any thread may use them.
class MidiMessage {
 public:
  MidiMessage(unsigned char statusByte, unsigned char dataByte1, unsigned char dataByte2, std::int32_t frameOffset);
  // From one event of a REAPER MIDI input: missing bytes read 0, bytes beyond the third (SysEx) are dropped.
  explicit MidiMessage(const MIDI_event_t& event);

  static MidiMessage empty();
  static MidiMessage noteOff(int channel, int keyNumber, int velocity, std::int32_t frameOffset = 0);
  static MidiMessage noteOn(int channel, int keyNumber, int velocity, std::int32_t frameOffset = 0);
  static MidiMessage polyphonicKeyPressure(int channel, int keyNumber, int pressure, std::int32_t frameOffset = 0);
  static MidiMessage controlChange(int channel, int controllerNumber, int value, std::int32_t frameOffset = 0);
  static MidiMessage programChange(int channel, int programNumber, std::int32_t frameOffset = 0);
  static MidiMessage channelPressure(int channel, int pressure, std::int32_t frameOffset = 0);
  static MidiMessage pitchBendChange(int channel, int value, std::int32_t frameOffset = 0);
  // The most significant half on controller n (0 to 31), then the least significant one on n + 32.
  static std::pair<MidiMessage, MidiMessage> controlChange14Bit(int channel, int controllerNumber, int value,
                                                                std::int32_t frameOffset = 0);

  unsigned char statusByte() const { return bytes_[0]; }
  unsigned char dataByte1() const { return bytes_[1]; }
  unsigned char dataByte2() const { return bytes_[2]; }
  std::int32_t frameOffset() const { return frameOffset_; }
  // Byte 0 to 2; any other index throws std::out_of_range.
  unsigned char byte(int index) const;
  unsigned char type() const { return statusByte() & 0xF0; }
  unsigned char channel() const { return statusByte() & 0x0F; }
  unsigned char keyNumber() const { return dataByte1(); }
  unsigned char velocity() const { return dataByte2(); }
  int size() const { return 3; }

  bool isEmpty() const { return statusByte() == 0; }
  bool isNote() const { return type() == 0x90 || type() == 0x80; }
  bool isNoteOn() const { return type() == 0x90 && velocity() != 0; }
  // A note-on with velocity 0 is the running-status form of a note-off.
  bool isNoteOff() const { return type() == 0x80 || (type() == 0x90 && velocity() == 0); }

 private:
  static MidiMessage ofChannelMessage(int type, int channel, int dataByte1, int dataByte2, std::int32_t frameOffset);

  std::int32_t frameOffset_;
  std::array<unsigned char, 3> bytes_;
};

bool operator==(const MidiMessage& a, const MidiMessage& b);
bool operator!=(const MidiMessage& a, const MidiMessage& b);

}  // namespace kestrum
