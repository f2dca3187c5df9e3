/*
 * Keeps feedback in call order, a message pair as one entry and not two, and counts the
 * project-dirty flags that are raised outside a state load.
 */
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {

void RecordingOwner::sendFeedback(const Source& source, const kestrum::MidiMessage& message) {
  feedback.emplace_back(&source, message);
}

void RecordingOwner::sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                                  const kestrum::MidiMessage& second) {
  feedback.emplace_back(&source, first, second);
}

}  // namespace tessaron

namespace tessaron {

void RecordingOwner::setProjectDirty() {
  if (!loadingState) {
    projectDirtyCount++;
  }
}

}  // namespace tessaron
