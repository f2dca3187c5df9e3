#pragma once

#include "kestrum/MidiInputDevice.h"

namespace tessaron {

// The averaged tempo of the MIDI clock of one input device, in beats per minute. A plain value.
class MidiClockTempoMessage {
 public:
  MidiClockTempoMessage(kestrum::MidiInputDevice inputDevice, double bpm) : inputDevice(inputDevice), bpm(bpm) {}

  const kestrum::MidiInputDevice& getInputDevice() const { return inputDevice; }
  double getBpm() const { return bpm; }

 private:
  kestrum::MidiInputDevice inputDevice;
  double bpm;
};

}  // namespace tessaron
