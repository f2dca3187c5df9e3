/*
 * Packs a device and a channel into one recording input index and unpacks them again by division
 * and remainder with 32. Arguments are not checked, so a channel above 15 or a device above 63
 * yields an index that reads back differently or has no meaning here.
 */
#include "kestrum/MidiRecordingInput.h"

namespace kestrum {

namespace {

const int firstMidiValue = 4096;
const int allDevices = 63;

}  // namespace

MidiRecordingInput MidiRecordingInput::ofMidiRecInputIndex(int midiRecInputIndex) {
  return MidiRecordingInput(midiRecInputIndex + firstMidiValue);
}

MidiRecordingInput MidiRecordingInput::fromAllDevicesAndChannels() { return fromAllChannelsOfDevice(allDevices); }

MidiRecordingInput MidiRecordingInput::fromAllChannelsOfDevice(int deviceId) {
  return MidiRecordingInput(firstMidiValue + 32 * deviceId);
}

MidiRecordingInput MidiRecordingInput::fromDeviceAndChannel(int deviceId, int channel) {
  // Device 2 with channel 3 gives 4096 + 1 + 64 + 3 = 4164.
  return MidiRecordingInput(firstMidiValue + 1 + 32 * deviceId + channel);
}

MidiRecordingInput MidiRecordingInput::fromAllDevicesWithChannel(int channel) {
  return fromDeviceAndChannel(allDevices, channel);
}

boost::optional<int> MidiRecordingInput::channel() const {
  // For 4164 the MIDI index is 68: the remainder 4 means channel 3, and the quotient in device()
  // is 2.
  const int channelField = midiRecInputIndex() % 32;
  if (channelField == 0) {
    return boost::none;
  }
  return channelField - 1;
}

boost::optional<MidiInputDevice> MidiRecordingInput::device() const {
  const int deviceId = midiRecInputIndex() / 32;
  if (deviceId == allDevices) {
    return boost::none;
  }
  return MidiInputDevice(deviceId);
}

}  // namespace kestrum
