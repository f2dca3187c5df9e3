#include "tessaron/plugin/ControlQueue.h"

#include <exception>

#include "kestrum/FailureReporting.h"

namespace tessaron {

namespace {

constexpr std::size_t reservedBlocks = 32;

}  // namespace

ControlQueue::ControlQueue()
    : queue_(reservedBlocks * moodycamel::ConcurrentQueueDefaultTraits::BLOCK_SIZE), receiveBuffer_(maxPairsPerTick) {}

void ControlQueue::enqueue(std::shared_ptr<Mapping> mapping, const SourceValue& value) {
  queue_.enqueue(Pair(std::move(mapping), value));
}

std::size_t ControlQueue::processControlQueue(const FailureReport& report) {
  const std::size_t count = queue_.try_dequeue_bulk(receiveBuffer_.begin(), maxPairsPerTick);
  for (std::size_t i = 0; i < count; ++i) {
    Pair& pair = receiveBuffer_[i];
    try {
      // The source may have been replaced or reconfigured since the value was queued; a value it does not match
      // means nothing to it (and may not even be of its kind).
      const std::unique_ptr<Source>& source = pair.first->source.get();
      if (source && source->matches(pair.second)) {
        pair.first->processSourceValue(pair.second);
      }
    } catch (...) {
      report(kestrum::describeFailure(
          "Tessaron could not apply a MIDI value to mapping \"" + pair.first->name.get() + "\"", std::current_exception()));
    }
    pair.first.reset();
  }
  return count;
}

}  // namespace tessaron
