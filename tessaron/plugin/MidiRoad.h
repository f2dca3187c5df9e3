#pragma once

#include <atomic>
#include <cstddef>

#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"
#include "tessaron/plugin/ControlQueue.h"

namespace tessaron {

// One road of control MIDI into an instance: the FX input (the host's MIDI call) or the control device (REAPER's
// audio hook). A road is used by one thread at a time, whichever thread that is, so its scanners and its queue
// producer need no lock. Other threads never touch the scanners: they ask for a reset through the flag, which the
// road applies before its next message.
struct MidiRoad {
  MidiRoad(std::size_t routesReader, ControlQueue::Producer& producer)
      : routesReader(routesReader), producer(producer) {}

  // Any thread.
  void requestReset() { resetRequested.store(true); }
  // The road's thread: applies a requested reset.
  void applyRequestedReset() {
    if (resetRequested.exchange(false)) {
      parameterNumberScanner.reset();
      fourteenBitCcScanner.reset();
    }
  }

  // The road's reader slot of the published routes.
  const std::size_t routesReader;
  ControlQueue::Producer& producer;
  MidiParameterNumberMessageScanner parameterNumberScanner;
  Midi14BitCcScanner fourteenBitCcScanner;
  std::atomic<bool> resetRequested{false};
  // Whether the host's transport started since the previous block: read once per MIDI call (FX input only).
  bool transportJustStarted = false;
};

}  // namespace tessaron
