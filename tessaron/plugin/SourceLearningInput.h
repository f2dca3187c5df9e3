#pragma once

#include <atomic>
#include <mutex>

#include "platform/iplug/IMidiMsg.h"
#include "platform/rx/rx.h"
#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"

namespace tessaron {

// Where the control input's roads hand their messages while a source is learned, in place of the mappings. Source
// learning builds its streams over messages() and feeds the two scanners of its own from them; the roads emit under
// a lock, so the streams and the scanners see one message at a time whichever road it came from. Learning is the
// one audio-thread work that may allocate and wait: the user is moving a control, nothing is being played.
//
// Threads: offer on the roads' threads (the host's MIDI call, REAPER's audio hook); the scanners only inside the
// streams of messages(), which offer runs; activate, deactivate and requestScannerReset on any thread.
class SourceLearningInput {
 public:
  SourceLearningInput() = default;
  SourceLearningInput(const SourceLearningInput&) = delete;
  SourceLearningInput& operator=(const SourceLearningInput&) = delete;

  // Whether the roads hand their messages here now. Any thread.
  bool isActive() const { return active_.load(); }
  void activate() { active_.store(true); }
  void deactivate() { active_.store(false); }

  // Emits the message on messages(), after a reset of the scanners when one was asked for. The road's thread.
  void offer(const IMidiMsg& message);
  // The scanners start afresh before the next message. Any thread; never waits.
  void requestScannerReset() { scannerResetRequested_.store(true); }

  // The messages offered; subscribing: main thread.
  rx::Observable<IMidiMsg> messages() const { return messages_.observable(); }
  // Learning's own scanners. Only inside the streams of messages().
  MidiParameterNumberMessageScanner& parameterNumberScanner() { return parameterNumberScanner_; }
  Midi14BitCcScanner& fourteenBitCcScanner() { return fourteenBitCcScanner_; }

 private:
  std::atomic<bool> active_{false};
  std::recursive_mutex mutex_;
  // Guarded by mutex_ while emitting.
  rx::Subject<IMidiMsg> messages_;
  MidiParameterNumberMessageScanner parameterNumberScanner_;
  Midi14BitCcScanner fourteenBitCcScanner_;
  std::atomic<bool> scannerResetRequested_{false};
};

}  // namespace tessaron
