#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <array>
#include <cstddef>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/FeedbackMessageToDevice.h"

namespace tessaron {

// Carries feedback from REAPER's main thread, where the mappings produce it, to the audio thread, which sends it to
// the controller. One producer (the main thread, through the one producer token) and one consumer (the audio
// thread). Room for 1024 waiting items is reserved up front (32 blocks of 32); the queue grows beyond that and drops
// nothing.
//
// A batch is thinned out before it is queued: of all messages of one source only the newest goes out, since a
// controller needs only the value its control should show now. At most 2 items leave per audio block, so a burst of
// feedback cannot flood a slow MIDI port within one block.
class FeedbackQueue {
 public:
  static constexpr std::size_t maxItemsPerAudioBlock = 2;

  FeedbackQueue();
  FeedbackQueue(const FeedbackQueue&) = delete;
  FeedbackQueue& operator=(const FeedbackQueue&) = delete;

  // Queues the newest message of each source in the batch for the device, walking from the newest message to the
  // oldest, so the most recently changed source leaves first. Main thread.
  void enqueueNewestPerSource(const std::vector<FeedbackMessageFromSource>& batch,
                              const kestrum::MidiOutputDevice& device);

  // Takes at most 2 items and sends each of their non-empty messages to the item's device. Allocates nothing.
  // Returns the number of items taken. Audio thread.
  std::size_t sendQueued();

 private:
  moodycamel::ConcurrentQueue<FeedbackMessageToDevice> queue_;
  moodycamel::ProducerToken producerToken_;
  std::array<FeedbackMessageToDevice, maxItemsPerAudioBlock> received_;
};

}  // namespace tessaron
