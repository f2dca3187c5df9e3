#include "tessaron/plugin/FeedbackOutput.h"

#include <chrono>
#include <exception>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/MainThread.h"
#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

namespace tessaron {

FeedbackOutput::FeedbackOutput(const Property<std::shared_ptr<kestrum::MidiOutputDevice>>& feedbackDevice)
    : feedbackDevice_(feedbackDevice) {}

void FeedbackOutput::emit(const FeedbackMessageFromSource& message) {
  kestrum::expectMainThread("FeedbackOutput::emit");
  messages_.onNext(message);
}

rx::Subscription FeedbackOutput::batchOn(rx::Scheduler mainThread, AliveToken alive) {
  kestrum::expectMainThread("FeedbackOutput::batchOn");
  // The batches are flushed on the main thread, where the messages are emitted too.
  const rx::OneWorkerCoordination coordination(std::move(mainThread));
  return messages_.observable()
      .lift<std::vector<FeedbackMessageFromSource>>(zorvantic::rx_operators::waitForSomeMoreItems(
          batchMaxItemCount, std::chrono::milliseconds(batchWaitMilliseconds), coordination))
      .subscribe([this, alive = std::move(alive)](const std::vector<FeedbackMessageFromSource>& batch) {
        if (alive.isAlive()) {
          enqueue(batch);
        }
      });
}

void FeedbackOutput::enqueue(const std::vector<FeedbackMessageFromSource>& batch) {
  kestrum::expectMainThread("FeedbackOutput::enqueue");
  try {
    // The device is the one chosen now: items already queued still go where they were meant to go.
    const std::shared_ptr<kestrum::MidiOutputDevice> device = feedbackDevice_.get();
    if (device) {
      queue_.enqueueNewestPerSource(batch, *device);
    }
  } catch (...) {
    kestrum::reportFailure("Tessaron could not send feedback", std::current_exception());
  }
}

}  // namespace tessaron
