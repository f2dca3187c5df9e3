#pragma once
// The one-line labels of REAPER's MIDI devices, as the header's device lists and the editor's device list show them.
// They read REAPER only through the wrapper's device values. Main thread.

#include <string>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"

namespace tessaron {

// The device id itself (not counted from 1), ". " and the name, then " <not present>" when REAPER knows the device
// but it is not connected; ". " is written even for an empty name ("0. ").
std::string deviceLabel(const std::string& name, int id, bool connected);
std::string midiInputDeviceLabel(const kestrum::MidiInputDevice& device);
std::string midiOutputDeviceLabel(const kestrum::MidiOutputDevice& device);

}  // namespace tessaron
