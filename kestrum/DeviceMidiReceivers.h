#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "kestrum/IncomingMidiEvent.h"

namespace kestrum {

// Receives the messages of REAPER's MIDI input devices on the audio thread, straight from the audio hook: no stream,
// no lock, no allocation on the way.
class DeviceMidiReceiver {
 public:
  // One message of one device. REAPER's audio hook (the audio thread); must neither allocate nor wait.
  virtual void receiveDeviceMidi(const IncomingMidiEvent& event) = 0;

 protected:
  ~DeviceMidiReceiver() = default;
};

// The receivers the audio hook hands device MIDI to: a fixed table of slots the audio thread walks without a lock.
// Removing a receiver waits until no walk that may still see it is running, so that afterwards the receiver may go.
//
// Threads: add, remove and contains on any thread but the audio thread (REAPER's main thread, or a host call while a
// state loads); deliver and empty on the audio thread (REAPER's audio hook).
class DeviceMidiReceivers {
 public:
  static constexpr std::size_t capacity = 64;

  // False when the table is full (the receiver then gets nothing). Adding a receiver twice keeps one entry.
  bool add(DeviceMidiReceiver& receiver);
  // Returns once the audio thread can no longer reach the receiver.
  void remove(DeviceMidiReceiver& receiver);
  bool contains(const DeviceMidiReceiver& receiver) const;

  // Whether the hook needs to read the devices at all.
  bool empty() const { return count_.load() == 0; }
  // Hands the message to every receiver.
  void deliver(const IncomingMidiEvent& event);

 private:
  std::array<std::atomic<DeviceMidiReceiver*>, capacity> slots_{};
  std::atomic<int> count_{0};
  // The deliveries running now.
  std::atomic<int> walks_{0};
};

}  // namespace kestrum
