#pragma once

#include <cstdint>

#include "tessaron/model/ShortMessageKind.h"
#include "tessaron/model/SourceValue.h"

namespace tessaron {

// What a source can match, reduced to the fields a message carries: the kind of message, its channel and its number
// (controller, key or parameter number); -1 stands for "any". A key narrows the sources worth asking, it does not
// replace `Source::matches`: every source whose key fits a message is still asked. Sources that cannot be narrowed
// (those reading an input device) have the unkeyed key and are asked for every message.
//
// Threads: a plain value; any thread.
struct SourceMatchKey {
  enum Kind : std::uint8_t {
    Unkeyed = 0,
    // Channel messages use their status nibble 0x8..0xE; note-off shares note-on's key, since note sources take both.
    Note = 0x9,
    PolyphonicKeyPressure = 0xA,
    ControlChange = 0xB,
    ProgramChange = 0xC,
    ChannelPressure = 0xD,
    PitchBend = 0xE,
    FourteenBitControlChange = 0x10,
    ParameterNumber = 0x11,
    // Messages no keyed source takes (system messages, MIDI clock).
    Other = 0x12,
  };

  Kind kind = Unkeyed;
  int channel = -1;
  int number = -1;

  static SourceMatchKey unkeyed() { return SourceMatchKey{}; }

  // One number standing for the key; equal keys pack equally. The unkeyed key packs to 0.
  std::uint64_t packed() const {
    if (kind == Unkeyed) {
      return 0;
    }
    return (std::uint64_t{kind} << 40) | (std::uint64_t{static_cast<std::uint8_t>(channel + 1)} << 32) |
           std::uint64_t{static_cast<std::uint32_t>(number)};
  }
  // The same key with "any channel" and/or "any number".
  SourceMatchKey withAnyChannel() const { return SourceMatchKey{kind, -1, number}; }
  SourceMatchKey withAnyNumber() const { return SourceMatchKey{kind, channel, -1}; }
};

// The key of a message: its kind, channel and number, all concrete (number 0 for kinds that carry none, which
// sources of those kinds leave at "any"). Allocates nothing; any thread.
inline SourceMatchKey matchKeyOfMessage(const IMidiMsg& message) {
  const ShortMessageKind kind = getShortMessageKind(message);
  const int channel = getShortMessageChannel(message);
  switch (kind) {
    case ShortMessageKind::NoteOff:
    case ShortMessageKind::NoteOn:
      return SourceMatchKey{SourceMatchKey::Note, channel, message.data1};
    case ShortMessageKind::PolyphonicKeyPressure:
    case ShortMessageKind::ControlChange:
      return SourceMatchKey{static_cast<SourceMatchKey::Kind>(kind), channel, message.data1};
    case ShortMessageKind::ProgramChange:
    case ShortMessageKind::ChannelPressure:
    case ShortMessageKind::PitchBend:
      return SourceMatchKey{static_cast<SourceMatchKey::Kind>(kind), channel, 0};
    default:
      return SourceMatchKey{SourceMatchKey::Other, 0, 0};
  }
}

inline SourceMatchKey matchKeyOfValue(const SourceValue& value) {
  if (const auto* message = value.getIf<IMidiMsg>()) {
    return matchKeyOfMessage(*message);
  }
  if (const auto* message = value.getIf<Midi14BitCcMessage>()) {
    return SourceMatchKey{SourceMatchKey::FourteenBitControlChange, message->getChannel(), message->getNumber()};
  }
  if (const auto* message = value.getIf<MidiParameterNumberMessage>()) {
    return SourceMatchKey{SourceMatchKey::ParameterNumber, message->getChannel(), message->getNumber()};
  }
  return SourceMatchKey{SourceMatchKey::Other, 0, 0};
}

}  // namespace tessaron
