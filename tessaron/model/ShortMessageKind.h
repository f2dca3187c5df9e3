#pragma once

#include "platform/iplug/IMidiMsg.h"

namespace tessaron {

// The kinds of MIDI channel messages, by their status nibble.
enum class ShortMessageKind {
  None = 0,  // a system message, or status 0: matches no channel source
  NoteOff = 0x8,
  NoteOn = 0x9,
  PolyphonicKeyPressure = 0xA,
  ControlChange = 0xB,
  ProgramChange = 0xC,
  ChannelPressure = 0xD,
  PitchBend = 0xE,
};

// True for status bytes 0x80..0xEF, the channel messages. Any thread.
inline bool isChannelMessage(const IMidiMsg& message) { return message.status >= 0x80 && message.status <= 0xEF; }

// The kind of a short message; None for anything but a channel message. Any thread.
inline ShortMessageKind getShortMessageKind(const IMidiMsg& message) {
  return isChannelMessage(message) ? static_cast<ShortMessageKind>(message.status >> 4) : ShortMessageKind::None;
}

// The channel 0..15 of a channel message. Any thread.
inline int getShortMessageChannel(const IMidiMsg& message) { return message.status & 0x0F; }

}  // namespace tessaron
