#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "tessaron/model/FeedbackMessageToDevice.h"

namespace tessaron {

// One place in the feedback queue: the item of one (device, source) that waits for the audio thread, which the main
// thread may still replace by a newer one while it waits. Three buffers change hands, so that neither thread ever
// waits for the other: the main thread writes its own buffer and hands it over, the audio thread takes the handed one
// and gives back the buffer it read before. Whoever swaps the handed buffer first wins: a replacement that comes after
// the item was taken fails, and the main thread queues the newer item in a new place.
//
// Threads: fill, replace, sourceId and deviceId on the producing thread (REAPER's main thread); take on the consuming
// thread (the audio thread). `next` links the queue's places; the queue says who touches it when.
class FeedbackSlot {
 public:
  FeedbackSlot() = default;
  FeedbackSlot(const FeedbackSlot&) = delete;
  FeedbackSlot& operator=(const FeedbackSlot&) = delete;

  // Puts the first item of a source into a place that is not queued (new, or taken and let go by the queue).
  void fill(std::uint64_t sourceId, const FeedbackMessageToDevice& item);
  // Replaces the waiting item. False when the audio thread has taken it already: the place is then spent.
  bool replace(const FeedbackMessageToDevice& item);
  // The source and device whose item the place carries. Producing thread.
  std::uint64_t sourceId() const { return sourceId_; }
  int deviceId() const { return deviceId_; }

  // Copies the waiting item and marks it taken. False when no item waits. Allocates nothing.
  bool take(FeedbackMessageToDevice& item);

  std::atomic<FeedbackSlot*> next{nullptr};

 private:
  static constexpr unsigned bufferIndexMask = 3;
  static constexpr unsigned waitingFlag = 4;

  std::array<FeedbackMessageToDevice, 3> buffers_;
  // The buffer handed from one thread to the other, with waitingFlag while the item in it is not yet taken.
  std::atomic<unsigned> handed_{0};
  // Producing thread only: the buffer it writes next, the source and the device.
  unsigned producerBuffer_ = 1;
  std::uint64_t sourceId_ = 0;
  int deviceId_ = -1;
  // Consuming thread only: the buffer it read last.
  unsigned consumerBuffer_ = 2;
};

}  // namespace tessaron
