#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tessaron/model/AliveToken.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceValue.h"

namespace tessaron {

// Carries matched (mapping, source value) pairs from the roads that receive MIDI (the host's MIDI call, REAPER's
// audio hook) to REAPER's main thread, where the mapping turns each value into a target change.
//
// Each road has its own producer, made at construction: a chain of fixed rings with one writer (the road; one
// thread at a time, whichever it is) and one reader (the main thread), so a road never allocates, frees or waits,
// and the pairs of one road come out in the order they went in. The first ring holds 8192 pairs; when the main
// thread finds more than half of a producer's ring in use, it adds a ring twice as large, which the road moves on to
// once it has seen it. A value that still finds no room is dropped and counted; the main thread reports the first
// drop of the instance on the console.
//
// At most 100 pairs are applied per main-loop tick, so a burst of MIDI cannot stall the main thread; the rest waits
// for the next ticks. Under overload (more pairs waiting than one tick applies), the newest value of a continuous
// control (absolute mode, knob or fader) replaces that mapping's older waiting values; every other value still
// applies, in order. So memory and lag stay bounded by the number of mappings. A pair releases its mapping once
// applied, on the main thread: a mapping removed meanwhile is applied once and then dies there.
class ControlQueue {
 public:
  static constexpr std::size_t maxPairsPerTick = 100;
  static constexpr std::size_t initialCapacity = 8192;
  // Receives one line for REAPER's console.
  using FailureReport = std::function<void(const std::string& text)>;
  using Pair = std::pair<std::shared_ptr<Mapping>, SourceValue>;

  class Producer;

  ControlQueue() = default;
  ControlQueue(const ControlQueue&) = delete;
  ControlQueue& operator=(const ControlQueue&) = delete;
  ~ControlQueue();

  // A new road into the queue. Construction only (main thread), before any road produces.
  Producer& addProducer();

  // Drains every producer, thins out continuous values when more wait than one tick applies, then lets at most 100
  // mappings process their value, in order. A mapping whose control was disabled meanwhile ignores it, and so does a
  // mapping whose source no longer matches the value (replaced or reconfigured since). A pair that fails is reported
  // and the others still apply. Returns the number of pairs applied. A value's apply can close the instance, and
  // with it this queue (an action that removes the own track): the drain then stops at once, touching nothing of
  // the queue, and the values not applied yet are gone with it. Main thread.
  std::size_t processControlQueue(const FailureReport& report);
  // A holder share of the queue's alive token: the caller of processControlQueue tests it afterwards. Main thread.
  AliveToken acquireAliveToken() const { return alive_.acquire(); }

  // Values dropped for want of room, since construction. Any thread.
  std::int64_t droppedValues() const;

 private:
  void drain(Producer& producer);
  void keepNewestContinuousValues();

  std::vector<std::unique_ptr<Producer>> producers_;
  // Main thread: the pairs taken from the rings and not applied yet.
  std::deque<Pair> waiting_;
  bool dropReported_ = false;
  // Gone with the queue; the drain tests a share after every apply.
  AliveToken alive_;
};

class ControlQueue::Producer {
 public:
  Producer();
  ~Producer();
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;

  // Whether one more pair fits now. The road's thread.
  bool hasRoom();
  // Queues the pair when it fits; otherwise counts the value as dropped and returns false (the mapping handle then
  // goes back to the caller untouched, so that it is not released here). Allocates and frees nothing. The road's
  // thread.
  bool enqueue(std::shared_ptr<Mapping>& mapping, const SourceValue& value);
  // Counts a value that found no room. The road's thread.
  void countDrop() { dropped_.fetch_add(1, std::memory_order_relaxed); }

 private:
  friend class ControlQueue;
  struct Ring;

  // The ring the road writes to, after moving on to a newer one when the main thread added it.
  Ring& producingRing();

  // The oldest ring still read (main thread); each ring owns the next. producing_ is the road's.
  std::unique_ptr<Ring> oldest_;
  Ring* newest_;
  Ring* producing_;
  std::atomic<std::int64_t> dropped_{0};
};

}  // namespace tessaron
