#include "kestrum/MidiOutputDevice.h"

#include "platform/reaper/reaper.h"
#include "kestrum/HostUtilities.h"
#include "platform/realtime/AudioThread.h"

namespace kestrum {

bool MidiOutputDevice::isAvailable() const {
  // REAPER answers false for a known device that is not connected, but still writes its name.
  char buffer[2] = {0, 0};
  return GetMIDIOutputName(id_, buffer, sizeof buffer) || buffer[0] != 0;
}

bool MidiOutputDevice::isConnected() const {
  char buffer[1] = {0};
  return GetMIDIOutputName(id_, buffer, 0);
}

std::string MidiOutputDevice::name() const {
  const int id = id_;
  return formatToString(33, [id](char* buffer, int size) { GetMIDIOutputName(id, buffer, size); });
}

void MidiOutputDevice::send(const MidiMessage& message) const {
  // REAPER's own work, also when called from the audio thread: not ours to audit.
  const rt::HostCallScope hostCall;
  // REAPER hands out only the outputs enabled in its preferences; for the others there is nobody to send to.
  midi_Output* output = GetMidiOutput(id_);
  if (output == nullptr) {
    return;
  }
  output->Send(message.statusByte(), message.dataByte1(), message.dataByte2(), message.frameOffset());
}

}  // namespace kestrum
