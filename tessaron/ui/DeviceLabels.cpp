/*
 * Formats a MIDI device as one line, inputs and outputs alike through deviceLabel: a disconnected
 * device "Pad" with id 3 becomes "3. Pad <not present>".
 */
#include "tessaron/ui/DeviceLabels.h"

namespace tessaron {

std::string deviceLabel(const std::string& name, int id, bool connected) {
  std::string label = std::to_string(id) + ". " + name;
  if (!connected) {
    label += " <not present>";
  }
  return label;
}

std::string midiInputDeviceLabel(const kestrum::MidiInputDevice& device) {
  return deviceLabel(device.name(), device.id(), device.isConnected());
}

std::string midiOutputDeviceLabel(const kestrum::MidiOutputDevice& device) {
  return deviceLabel(device.name(), device.id(), device.isConnected());
}

}  // namespace tessaron
