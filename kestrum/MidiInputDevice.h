#pragma once

#include <string>

namespace kestrum {

// One of REAPER's MIDI input devices, by REAPER's device id. A plain value: nothing is checked when it is
// made, and an id REAPER does not know is simply unavailable, nameless and never connected.
// The queries ask REAPER and belong to REAPER's main thread; id and equality work on any thread.
class MidiInputDevice {
 public:
  explicit MidiInputDevice(int id) : id_(id) {}

  int id() const { return id_; }
  // REAPER knows the device (connected or not).
  bool isAvailable() const;
  // The device is present now.
  bool isConnected() const;
  // At most 32 characters; empty for an unknown id.
  std::string name() const;

  friend bool operator==(const MidiInputDevice& a, const MidiInputDevice& b) { return a.id_ == b.id_; }
  friend bool operator!=(const MidiInputDevice& a, const MidiInputDevice& b) { return !(a == b); }

 private:
  int id_;
};

}  // namespace kestrum
