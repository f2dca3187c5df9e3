#pragma once

#include "kestrum/MidiInputDevice.h"
#include "kestrum/RecordingInput.h"

#include <boost/optional.hpp>

namespace kestrum {

// A MIDI recording input: 4096 + 32 x device + channel field, where the channel field is 0 for all channels or
// n + 1 for channel n (0..15), and device 63 stands for all devices. Plain values: any thread.
class MidiRecordingInput : public RecordingInput {
 public:
  explicit MidiRecordingInput(int recInputIndex) : RecordingInput(recInputIndex) {}

  static MidiRecordingInput ofMidiRecInputIndex(int midiRecInputIndex);
  static MidiRecordingInput fromAllDevicesAndChannels();
  static MidiRecordingInput fromAllChannelsOfDevice(int deviceId);
  // The channel is zero-based.
  static MidiRecordingInput fromDeviceAndChannel(int deviceId, int channel);
  static MidiRecordingInput fromAllDevicesWithChannel(int channel);

  RecordingInputType type() const override { return RecordingInputType::Midi; }
  int midiRecInputIndex() const { return recInputIndex() - 4096; }
  // None for all channels.
  boost::optional<int> channel() const;
  // None for all devices.
  boost::optional<MidiInputDevice> device() const;
};

}  // namespace kestrum
