#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/FeedbackQueue.h"

namespace tessaron {

// The feedback road of one plug-in instance, from the sources that want to show a value on the controller to the
// chosen MIDI output device: the sources' messages are batched for 10 ms (at most 1000) on the main thread, each
// batch is thinned out to the newest message per source and queued for the device chosen then (replacing the item of
// a source that still waits), and the audio block sends at most 2 queued items. Whether feedback is allowed at all is
// the instance's rule, asked before a mapping sends; this road only needs a device.
class FeedbackOutput {
 public:
  // A burst of target changes within this time leaves as one batch, thinned out to the newest message per source.
  static constexpr int batchWaitMilliseconds = 10;
  // A batch this full is queued at once.
  static constexpr int batchMaxItemCount = 1000;

  explicit FeedbackOutput(const Property<std::shared_ptr<kestrum::MidiOutputDevice>>& feedbackDevice);
  FeedbackOutput(const FeedbackOutput&) = delete;
  FeedbackOutput& operator=(const FeedbackOutput&) = delete;

  // Hands one feedback message of a source to the batching. Main thread (a wired mapping sends its current value).
  void emit(const FeedbackMessageFromSource& message);
  // The messages as emitted. Any thread.
  rx::Observable<FeedbackMessageFromSource> messages() const { return messages_.observable(); }
  // Batches the messages on one worker of the scheduler (REAPER's main-thread scheduler) and queues each batch while
  // the token's owner lives; the result ends the batching. Main thread (construction).
  rx::Subscription batchOn(rx::Scheduler mainThread, AliveToken alive);
  // Queues the newest message per source of the batch for the feedback device chosen now; drops the batch when
  // there is none. Reports failures on the console instead of throwing. Main thread.
  void enqueue(const std::vector<FeedbackMessageFromSource>& batch);
  // Sends at most 2 queued items; allocates nothing. Returns the number sent. The audio block.
  std::size_t sendQueued() { return queue_.sendQueued(); }

 private:
  const Property<std::shared_ptr<kestrum::MidiOutputDevice>>& feedbackDevice_;
  rx::Subject<FeedbackMessageFromSource> messages_;
  // Filled by the batching and emptied by the audio block.
  FeedbackQueue queue_;
};

}  // namespace tessaron
