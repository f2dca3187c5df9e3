/*
 * Keeps the choice of one MIDI input device for sources that listen to a device directly, and
 * compares, saves and loads it.
 */
#include "tessaron/model/GlobalMidiSource.h"

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/DeviceIdText.h"

namespace tessaron {

GlobalMidiSource::GlobalMidiSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice)
    : Source(owner), inputDevice(inputDevice) {
  announceChangesOf(this->inputDevice);
}

bool GlobalMidiSource::equals(const Source& other) const {
  // The type test comes first because the cast is valid only for the same class.
  return other.getType() == getType() &&
         static_cast<const GlobalMidiSource&>(other).inputDevice.get() == inputDevice.get();
}

picojson::object GlobalMidiSource::toJson() const {
  auto json = Source::toJson();
  if (inputDevice.get()) {
    json["inputDeviceId"] = picojson::value(std::to_string(inputDevice.get()->id()));
  }
  return json;
}

void GlobalMidiSource::updateFromJson(const picojson::object& json) {
  // Without the key the present device stays: toJson() leaves the key out when none is chosen, so
  // loading such an object does not clear a device.
  if (const auto id = getOptionalJsonString(json, "inputDeviceId")) {
    inputDevice.set(kestrum::MidiInputDevice(deviceIdFromText(*id)));
  }
}

bool GlobalMidiSource::matchesDevice(const kestrum::MidiInputDevice& messageDevice) const {
  const auto& device = inputDevice.get();
  return device && *device == messageDevice;
}

}  // namespace tessaron
