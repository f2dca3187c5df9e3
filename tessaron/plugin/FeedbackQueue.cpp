#include "tessaron/plugin/FeedbackQueue.h"

#include <cstdint>
#include <unordered_set>

namespace tessaron {

namespace {

constexpr std::size_t reservedBlocks = 32;

}  // namespace

FeedbackQueue::FeedbackQueue()
    : queue_(reservedBlocks * moodycamel::ConcurrentQueueDefaultTraits::BLOCK_SIZE), producerToken_(queue_) {}

void FeedbackQueue::enqueueNewestPerSource(const std::vector<FeedbackMessageFromSource>& batch,
                                           const kestrum::MidiOutputDevice& device) {
  std::unordered_set<std::uint64_t> seenSources;
  seenSources.reserve(batch.size());
  for (auto message = batch.rbegin(); message != batch.rend(); ++message) {
    if (seenSources.insert(message->getSourceId()).second) {
      queue_.enqueue(producerToken_, FeedbackMessageToDevice(device, message->getMessages()));
    }
  }
}

std::size_t FeedbackQueue::sendQueued() {
  const std::size_t count =
      queue_.try_dequeue_bulk_from_producer(producerToken_, received_.begin(), received_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const FeedbackMessageToDevice& item = received_[i];
    for (const kestrum::MidiMessage& message : item.getMessages()) {
      if (!message.isEmpty()) {
        item.getDevice().send(message);
      }
    }
  }
  return count;
}

}  // namespace tessaron
