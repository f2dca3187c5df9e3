#pragma once

#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiMessage.h"

namespace kestrum {

// One short MIDI message as it came in on one of REAPER's MIDI inputs. A plain value: made on the audio thread,
// read on any.
class IncomingMidiEvent {
 public:
  IncomingMidiEvent(MidiInputDevice inputDevice, MidiMessage message)
      : inputDevice_(inputDevice), message_(message) {}

  MidiInputDevice inputDevice() const { return inputDevice_; }
  MidiMessage message() const { return message_; }

 private:
  MidiInputDevice inputDevice_;
  MidiMessage message_;
};

}  // namespace kestrum
