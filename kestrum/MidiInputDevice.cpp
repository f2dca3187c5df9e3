#include "kestrum/MidiInputDevice.h"

#include "platform/reaper/reaper.h"
#include "kestrum/HostUtilities.h"

namespace kestrum {

bool MidiInputDevice::isAvailable() const {
  // REAPER answers false for a known device that is not connected, but still writes its name.
  char buffer[2] = {0, 0};
  return GetMIDIInputName(id_, buffer, sizeof buffer) || buffer[0] != 0;
}

bool MidiInputDevice::isConnected() const {
  char buffer[1] = {0};
  return GetMIDIInputName(id_, buffer, 0);
}

std::string MidiInputDevice::name() const {
  const int id = id_;
  return formatToString(33, [id](char* buffer, int size) { GetMIDIInputName(id, buffer, size); });
}

}  // namespace kestrum
