#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceValue.h"

namespace tessaron {

// Carries matched (mapping, source value) pairs from the threads that receive MIDI to REAPER's main thread, where
// the mapping turns each value into a target change. Room for 1024 waiting pairs is reserved up front (32 blocks of
// 32), so producers normally allocate nothing; the queue grows beyond that and drops nothing. Each producing thread
// uses its own implicit producer, so pairs of one thread come out in the order they went in.
//
// At most 100 pairs are applied per main-loop tick, so a burst of MIDI cannot stall the main thread; the rest waits
// for the next ticks. A pair releases its mapping as soon as it has been applied: a mapping removed meanwhile is
// applied once and then dies, instead of living on in the receive buffer with its target and feedback wiring.
class ControlQueue {
 public:
  static constexpr std::size_t maxPairsPerTick = 100;
  // Receives one line for REAPER's console.
  using FailureReport = std::function<void(const std::string& text)>;

  ControlQueue();
  ControlQueue(const ControlQueue&) = delete;
  ControlQueue& operator=(const ControlQueue&) = delete;

  // Any thread. Allocates nothing while the reserved room suffices and the thread has enqueued before.
  void enqueue(std::shared_ptr<Mapping> mapping, const SourceValue& value);

  // Takes at most 100 pairs and lets each mapping process its value, in order. A mapping whose control was disabled
  // meanwhile ignores it, and so does a mapping whose source no longer matches the value (replaced or reconfigured
  // since). A pair that fails is reported once and the others still apply. Returns the number of pairs taken. Main
  // thread.
  std::size_t processControlQueue(const FailureReport& report);

 private:
  using Pair = std::pair<std::shared_ptr<Mapping>, SourceValue>;

  moodycamel::ConcurrentQueue<Pair> queue_;
  // Reused on every tick; every slot is empty between ticks.
  std::vector<Pair> receiveBuffer_;
};

}  // namespace tessaron
