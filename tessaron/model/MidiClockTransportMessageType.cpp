/*
 * Maps the three transport status bytes to their enum values and throws for every other byte, so
 * the clock tick 0xF8 is refused too.
 */
#include "tessaron/model/MidiClockTransportMessageType.h"

#include <stdexcept>

namespace tessaron {

MidiClockTransportMessageType midiClockTransportMessageTypeFromStatusByte(std::uint8_t statusByte) {
  switch (statusByte) {
    case 0xFA:
      return MidiClockTransportMessageType::Start;
    case 0xFB:
      return MidiClockTransportMessageType::Continue;
    case 0xFC:
      return MidiClockTransportMessageType::Stop;
    default:
      throw std::logic_error("Invalid MIDI clock transport message type byte");
  }
}

}  // namespace tessaron
