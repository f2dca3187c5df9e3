#pragma once

#include "kestrum/MidiInputDevice.h"
#include "tessaron/model/MidiClockTransportMessageType.h"

namespace tessaron {

// A MIDI clock transport message (Start, Continue or Stop) and the input device it came from. A plain value.
class MidiClockTransportMessage {
 public:
  MidiClockTransportMessage(kestrum::MidiInputDevice inputDevice, MidiClockTransportMessageType type)
      : inputDevice(inputDevice), type(type) {}

  const kestrum::MidiInputDevice& getInputDevice() const { return inputDevice; }
  MidiClockTransportMessageType getType() const { return type; }

 private:
  kestrum::MidiInputDevice inputDevice;
  MidiClockTransportMessageType type;
};

}  // namespace tessaron
