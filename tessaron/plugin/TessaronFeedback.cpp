#include "tessaron/plugin/Tessaron.h"

#include <chrono>
#include <exception>
#include <memory>
#include <vector>

#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"
#include "kestrum/Track.h"
#include "kestrum/FailureReporting.h"
#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

namespace tessaron {

namespace {

// A burst of target changes within this time leaves as one batch, thinned out to the newest message per source.
constexpr std::chrono::milliseconds feedbackBatchWaitTime{10};
// A batch this full is queued at once.
constexpr int feedbackBatchMaxItemCount = 1000;

}  // namespace

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& message) {
  emitFeedbackMessage(FeedbackMessageFromSource(&source, message));
}

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second) {
  emitFeedbackMessage(FeedbackMessageFromSource(&source, first, second));
}

void Tessaron::emitFeedbackMessage(const FeedbackMessageFromSource& message) { feedbackMessages_.onNext(message); }

bool Tessaron::isFeedbackAllowed() const {
  if (!feedbackDevice.get()) {
    return false;
  }
  // An own FX that is not found counts as enabled.
  if (!ownFxIsEnabled()) {
    return false;
  }
  if (containingTrackIsArmed()) {
    return true;
  }
  // An input FX only sees MIDI while its track is armed.
  if (isInputFx()) {
    return false;
  }
  return !sendFeedbackOnlyIfArmed.get();
}

void Tessaron::sendAllFeedback() {
  kestrum::expectMainThread("Tessaron::sendAllFeedback");
  if (!isFeedbackAllowed()) {
    return;
  }
  // A copy of the list: sending feedback runs the modes and targets, which must not run under the list's lock.
  for (const std::shared_ptr<Mapping>& mapping : mappings_.getMappings()) {
    mapping->sendFeedback();
  }
}

rx::Observable<bool> Tessaron::containingTrackArmChanged() const {
  const rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack = containingTrack_;
  return kestrum::Reaper::instance()
      .trackArmChanged()
      .filter([containingTrack](const kestrum::Track& track) {
        const boost::optional<kestrum::Track> ownTrack = containingTrack.value();
        return ownTrack && *ownTrack == track;
      })
      .map([](const kestrum::Track&) { return true; });
}

void Tessaron::reevaluateFeedbackOnConditionChanges() {
  // Arm and FX-enable events arrive on REAPER's main thread; the settings change on the thread that sets them.
  instanceSubscriptions_.add(rx::merge(ownFxEnabledChanged(), sendFeedbackOnlyIfArmedChanged(),
                                       feedbackDevice.changed(), containingTrackArmChanged())
                                 .subscribe([this, alive = aliveToken_.acquire()](bool) {
                                   if (!alive.isAlive()) {
                                     return;
                                   }
                                   for (const std::shared_ptr<Mapping>& mapping : mappings_.getMappings()) {
                                     mapping->feedbackConditionsChanged();
                                   }
                                 }));
}

void Tessaron::subscribeToFeedback() {
  // The batches are flushed on REAPER's main thread, where the messages are emitted too.
  const rx::OneWorkerCoordination mainThread(kestrum::Reaper::instance().mainThreadScheduler());
  instanceSubscriptions_.add(
      feedbackMessages_.observable()
          .lift<std::vector<FeedbackMessageFromSource>>(zorvantic::rx_operators::waitForSomeMoreItems(
              feedbackBatchMaxItemCount, feedbackBatchWaitTime, mainThread))
          .subscribe([this, alive = aliveToken_.acquire()](const std::vector<FeedbackMessageFromSource>& batch) {
            if (alive.isAlive()) {
              enqueueFeedback(batch);
            }
          }));
}

void Tessaron::enqueueFeedback(const std::vector<FeedbackMessageFromSource>& batch) {
  try {
    // The device is the one chosen now: items already queued still go where they were meant to go.
    const std::shared_ptr<kestrum::MidiOutputDevice> device = feedbackDevice.get();
    if (device) {
      feedbackQueue_.enqueueNewestPerSource(batch, *device);
    }
  } catch (...) {
    kestrum::reportFailure("Tessaron could not send feedback", std::current_exception());
  }
}

void Tessaron::sendQueuedFeedback() { feedbackQueue_.sendQueued(); }

}  // namespace tessaron
