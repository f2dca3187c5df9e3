#include "tessaron/plugin/ControlQueue.h"

#include <exception>

namespace tessaron {

namespace {

constexpr std::size_t reservedBlocks = 32;

std::string failureText(const Mapping& mapping, std::exception_ptr failure) {
  std::string reason = "unknown failure";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  return "Tessaron could not apply a MIDI value to mapping \"" + mapping.name.get() + "\": " + reason + "\n";
}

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
      report(failureText(*pair.first, std::current_exception()));
    }
    pair.first.reset();
  }
  return count;
}

}  // namespace tessaron
