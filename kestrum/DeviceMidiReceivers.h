#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "kestrum/IncomingMidiEvent.h"
#include "platform/realtime/Mutex.h"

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

// The receivers the audio hook hands device MIDI to, as many as there are. The audio thread walks the current table
// without a lock; a change publishes a new table and frees the replaced one once the walks that may still read it
// have ended (the walks that begin later read the new one, so the wait takes microseconds). Removing a receiver thus
// returns once no walk can reach it any more, and afterwards the receiver may go.
//
// Threads: add, remove and contains on any thread but the audio thread (REAPER's main thread, or a host call while a
// state loads; they take a lock of their own); deliver and empty on the audio thread (REAPER's audio hook).
class DeviceMidiReceivers {
 public:
  DeviceMidiReceivers();
  ~DeviceMidiReceivers();
  DeviceMidiReceivers(const DeviceMidiReceivers&) = delete;
  DeviceMidiReceivers& operator=(const DeviceMidiReceivers&) = delete;

  // Adding a receiver twice keeps one entry. Throws std::bad_alloc when the new table cannot be made (the receiver
  // then gets nothing).
  void add(DeviceMidiReceiver& receiver);
  // Returns once the audio thread can no longer reach the receiver.
  void remove(DeviceMidiReceiver& receiver);
  bool contains(const DeviceMidiReceiver& receiver) const;

  // Whether the hook needs to read the devices at all.
  bool empty() const { return count_.load() == 0; }
  // Hands the message to every receiver. Allocates, frees and waits for nothing.
  void deliver(const IncomingMidiEvent& event);

 private:
  using Table = std::vector<DeviceMidiReceiver*>;
  class Walk;

  // Publishes the table and frees the one it replaces once no walk reads that any more.
  void publish(std::unique_ptr<const Table> table);

  // The table the walks read; owned by current_.
  std::atomic<const Table*> published_;
  std::atomic<std::size_t> count_{0};
  // Each publication begins a new generation of walks; the walks running now, counted by their generation's parity.
  std::atomic<unsigned> generation_{0};
  std::array<std::atomic<int>, 2> walks_{};
  // Guards current_: the writers' side.
  mutable rt::Mutex writers_{"device MIDI receivers"};
  std::unique_ptr<const Table> current_;
};

}  // namespace kestrum
