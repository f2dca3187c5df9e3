#pragma once

#include <boost/optional.hpp>

#include "kestrum/MidiInputDevice.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/Source.h"

namespace tessaron {

// A source that reads the system real-time messages of one MIDI input device directly (MIDI clock). Without a chosen
// device it matches nothing. Sends no feedback.
class GlobalMidiSource : public Source {
 public:
  Property<boost::optional<kestrum::MidiInputDevice>> inputDevice;

  // Same class and the same device (both none counts as equal).
  bool equals(const Source& other) const override;
  // Adds "inputDeviceId" (the device id as decimal text), only when a device is chosen.
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  bool hasInputDevice() const override { return true; }

 protected:
  GlobalMidiSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice);

  // The device rule: a device is chosen and it is the message's device.
  bool matchesDevice(const kestrum::MidiInputDevice& messageDevice) const;
};

}  // namespace tessaron
