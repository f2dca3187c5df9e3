/*
 * Runs a requested scanner reset and the message's streams under one lock, so a reset from another
 * thread cannot cut into a running stream.
 */
#include "tessaron/plugin/SourceLearningInput.h"

#include "platform/realtime/AudioThread.h"

namespace tessaron {

void SourceLearningInput::offer(const IMidiMsg& message) {
  const rt::ExemptScope learning;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (scannerResetRequested_.exchange(false)) {
    parameterNumberScanner_.reset();
    fourteenBitCcScanner_.reset();
  }
  messages_.onNext(message);
}

}  // namespace tessaron
