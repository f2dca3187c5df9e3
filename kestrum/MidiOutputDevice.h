#pragma once

#include <string>

#include "kestrum/MidiMessage.h"

namespace kestrum {

// One of REAPER's MIDI output devices, by REAPER's device id. A plain value like MidiInputDevice.
// isAvailable, isConnected and name belong to REAPER's main thread; send to the audio thread.
class MidiOutputDevice {
 public:
  explicit MidiOutputDevice(int id) : id_(id) {}

  int id() const { return id_; }
  // REAPER knows the device (connected or not).
  bool isAvailable() const;
  // The device is present now.
  bool isConnected() const;
  // At most 32 characters; empty for an unknown id.
  std::string name() const;
  // Sends the message when REAPER has the device open; otherwise does nothing. Audio thread.
  void send(const MidiMessage& message) const;

  friend bool operator==(const MidiOutputDevice& a, const MidiOutputDevice& b) { return a.id_ == b.id_; }
  friend bool operator!=(const MidiOutputDevice& a, const MidiOutputDevice& b) { return !(a == b); }

 private:
  int id_;
};

}  // namespace kestrum
