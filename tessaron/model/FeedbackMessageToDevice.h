#pragma once

#include <array>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"

namespace tessaron {

// One element of the instance's feedback queue: up to two short messages for one MIDI output device (an empty second
// message is never sent). The default value (device 0, both messages empty) serves as the audio thread's receive
// buffer.
class FeedbackMessageToDevice {
 public:
  FeedbackMessageToDevice() : device(0), messages{kestrum::MidiMessage::empty(), kestrum::MidiMessage::empty()} {}
  FeedbackMessageToDevice(const kestrum::MidiOutputDevice& device, const std::array<kestrum::MidiMessage, 2>& messages)
      : device(device), messages(messages) {}

  const kestrum::MidiOutputDevice& getDevice() const { return device; }
  const std::array<kestrum::MidiMessage, 2>& getMessages() const { return messages; }

 private:
  kestrum::MidiOutputDevice device;
  std::array<kestrum::MidiMessage, 2> messages;
};

}  // namespace tessaron
