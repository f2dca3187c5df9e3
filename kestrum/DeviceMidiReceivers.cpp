#include "kestrum/DeviceMidiReceivers.h"

#include <thread>

namespace kestrum {

bool DeviceMidiReceivers::add(DeviceMidiReceiver& receiver) {
  if (contains(receiver)) {
    return true;
  }
  for (std::atomic<DeviceMidiReceiver*>& slot : slots_) {
    DeviceMidiReceiver* empty = nullptr;
    if (slot.compare_exchange_strong(empty, &receiver)) {
      count_.fetch_add(1);
      return true;
    }
  }
  return false;
}

void DeviceMidiReceivers::remove(DeviceMidiReceiver& receiver) {
  for (std::atomic<DeviceMidiReceiver*>& slot : slots_) {
    DeviceMidiReceiver* expected = &receiver;
    if (slot.compare_exchange_strong(expected, nullptr)) {
      count_.fetch_sub(1);
    }
  }
  // A walk that began before the slot was emptied may still call the receiver; one that begins later cannot see it.
  // Walks take microseconds, once per audio block: this thread waits, never the audio thread.
  while (walks_.load() != 0) {
    std::this_thread::yield();
  }
}

bool DeviceMidiReceivers::contains(const DeviceMidiReceiver& receiver) const {
  for (const std::atomic<DeviceMidiReceiver*>& slot : slots_) {
    if (slot.load() == &receiver) {
      return true;
    }
  }
  return false;
}

void DeviceMidiReceivers::deliver(const IncomingMidiEvent& event) {
  walks_.fetch_add(1);
  for (std::atomic<DeviceMidiReceiver*>& slot : slots_) {
    if (DeviceMidiReceiver* receiver = slot.load()) {
      receiver->receiveDeviceMidi(event);
    }
  }
  walks_.fetch_sub(1);
}

}  // namespace kestrum
