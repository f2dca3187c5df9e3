#pragma once

#include <cstdint>

namespace tessaron {

// The MIDI clock transport messages a transport source can react to. Stored as its number in JSON ("message").
enum class MidiClockTransportMessageType {
  Start = 0,     // status byte 0xFA
  Continue = 1,  // status byte 0xFB
  Stop = 2,      // status byte 0xFC
};

// The type of a transport status byte (0xFA, 0xFB or 0xFC). Any other byte throws std::logic_error.
MidiClockTransportMessageType midiClockTransportMessageTypeFromStatusByte(std::uint8_t statusByte);

}  // namespace tessaron
