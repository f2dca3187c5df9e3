#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/AliveToken.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/plugin/ControlBacklog.h"
#include "tessaron/plugin/ControlRoute.h"
#include "tessaron/plugin/LatestValueSlots.h"

namespace tessaron {

// Carries matched (mapping, source value) pairs from the roads that receive MIDI (the host's MIDI call, REAPER's
// audio hook) to REAPER's main thread, where the mapping turns each value into a target change.
//
// Each road has its own producer, made at construction: a chain of fixed rings with one writer (the road; one
// thread at a time, whichever it is) and one reader (the main thread), so a road never allocates, frees or waits,
// and the pairs of one road come out in the order they went in. The first ring holds 8192 pairs; when the main
// thread finds more than half of a producer's ring in use, it adds a ring twice as large (up to maxCapacity), which
// the road moves on to once it has seen it. A value that finds the ring full goes to its mapping's latest-value slot
// instead (LatestValueSlots), which keeps a knob's or fader's newest value and the sum of an encoder's increments, so
// that the newest value always arrives; a press or release that finds no room is dropped and counted, and the main
// thread reports the first drop of the instance on the console. Each road has one current slot table, which the main
// thread replaces when it no longer fits the mappings; the road announces the table it writes while it keeps a
// value, so that a replaced table is freed on the main thread as soon as no road writes it, whether or not the road
// ever overflows again.
//
// Each tick the main thread takes everything the roads queued or kept into the backlog (ControlBacklog), in the
// roads' order, and applies at most 100 values, so a burst of MIDI cannot stall it; the rest waits for the next ticks.
// Under overload (more waiting than one tick applies) the backlog keeps a continuous control's newest value and sums
// an encoder's increments into one value applied once through the mode; presses and releases still apply in order.
// So memory and each tick's work stay bounded by the number of mappings, whatever the rate. A pair releases its
// mapping once applied, on the main thread: a mapping removed meanwhile is applied once and then dies there; a
// mapping that was unwired meanwhile (its list was replaced, or the instance is going) is skipped.
class ControlQueue {
 public:
  static constexpr std::size_t maxPairsPerTick = 100;
  static constexpr std::size_t initialCapacity = 8192;
  // The largest ring a road gets, and the most presses and releases that wait on the main thread.
  static constexpr std::size_t maxCapacity = 65536;
  // The latest-value slots of a road at first; a table that no longer fits the mappings is replaced (see renewSlots).
  static constexpr std::size_t initialSlotCount = 64;
  // Receives one line for REAPER's console.
  using FailureReport = std::function<void(const std::string& text)>;

  class Producer;

  ControlQueue();
  ControlQueue(const ControlQueue&) = delete;
  ControlQueue& operator=(const ControlQueue&) = delete;
  ~ControlQueue();

  // A new road into the queue. Construction only (main thread), before any road produces.
  Producer& addProducer();

  // Takes what every producer queued or kept, then lets at most 100 mappings process their value, in order. A
  // mapping whose control was disabled meanwhile ignores it, and so does a mapping whose source no longer matches
  // the value (replaced or reconfigured since) and a mapping that is no longer wired. A pair that fails is reported
  // and the others still apply. Returns the number of pairs applied. A value's apply can close the instance, and
  // with it this queue (an action that removes the own track): the drain then stops at once, touching nothing of
  // the queue, and the values not applied yet are gone with it. Main thread.
  std::size_t processControlQueue(const FailureReport& report);
  // A holder share of the queue's alive token: the caller of processControlQueue tests it afterwards. Main thread.
  AliveToken acquireAliveToken() const { return alive_.acquire(); }

  // Gives every road latest-value slots enough for this many mappings (the instance's routes), so that a stalled main
  // loop finds none missing. Main thread.
  void reserveSlots(std::size_t mappings);

  // Values taken from the roads and not applied yet. Main thread.
  std::size_t waitingValues() const { return backlog_.size(); }
  // The latest-value slot tables the roads hold now, current and replaced ones not freed yet, and their slots: what
  // the slots cost in memory. Main thread.
  std::size_t slotTableCount() const;
  std::size_t slotCount() const;
  // Values dropped for want of room, since construction. Any thread.
  std::int64_t droppedValues() const;

 private:
  // Takes the road's kept values and queued pairs that it had placed when the drain began into the backlog, merged
  // in the road's order, and sizes its ring and slots for what comes next.
  void drain(std::size_t road, Producer& producer);
  // Adds what the road's slots got since the last take to the values taken ahead, in the road's order, and frees
  // the replaced tables the road no longer writes.
  void takeKept(Producer& producer);
  void applyOne(const FailureReport& report);
  // Replaces the road's current slot table when it is too small for the mappings, half claimed, or far larger than
  // they need.
  void renewSlots(Producer& producer);

  std::vector<std::unique_ptr<Producer>> producers_;
  ControlBacklog backlog_;
  // The number of mappings the slots are sized for.
  std::size_t mappingCount_ = 0;
  bool dropReported_ = false;
  // Gone with the queue; the drain tests a share after every apply.
  AliveToken alive_;
};

class ControlQueue::Producer {
 public:
  enum class Outcome {
    // On the ring.
    Queued,
    // In the mapping's latest-value slot.
    Kept,
    // No room for it: counted.
    Dropped,
    // The route's mapping no longer exists.
    MappingGone,
  };

  Producer();
  ~Producer();
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;

  // Whether one more pair fits on the ring now. The road's thread.
  bool hasRoom();
  // Queues the value, which the route's source matched, for the route's mapping: on the ring when it fits,
  // otherwise in the mapping's latest-value slot when its source is a knob, fader or encoder; otherwise counts it as
  // dropped. The mapping is locked only when it goes on the ring, so the road never holds its last share. Allocates
  // and frees nothing. The road's thread.
  Outcome enqueue(const ControlRoute& route, const SourceValue& value);

 private:
  friend class ControlQueue;
  struct Ring;

  // The ring the road writes to, after moving on to newer ones when the main thread added them.
  Ring& producingRing();
  // The current slot table, announced in keepingIn_ until the road has kept its value; never waits.
  LatestValueSlots& announceSlots();
  Outcome place(const ControlRoute& route, const SourceValue& value, std::uint64_t sequence);
  Outcome keep(const ControlRoute& route, const SourceValue& value, std::uint64_t sequence);

  // The oldest ring still read (main thread); each ring owns the next. producing_ is the road's.
  std::unique_ptr<Ring> oldest_;
  Ring* newest_;
  Ring* producing_;
  // The current slot table (the main thread owns it and replaces it; the road reads the pointer) and the replaced
  // ones, freed by the main thread once the road no longer writes them.
  std::unique_ptr<LatestValueSlots> ownedSlots_;
  std::atomic<LatestValueSlots*> currentSlots_;
  std::vector<std::unique_ptr<LatestValueSlots>> replacedSlots_;
  // The table the road is keeping a value in, null between values. Sequentially consistent with currentSlots_: the
  // main thread that replaced a table and then finds the road on another one (or none) knows it never comes back.
  std::atomic<LatestValueSlots*> keepingIn_{nullptr};
  // How many values the road has placed (queued, kept or dropped), which is the place of its next value in the
  // road's order. Stored by the road once a value is in place; a drain merges only the values before it.
  std::atomic<std::uint64_t> placed_{0};
  // Values the main thread took from the slots that the road placed after the count its drain merged up to: they
  // wait here for a later drain. Main thread.
  std::vector<LatestValueSlots::Taken> keptAhead_;
  std::atomic<std::int64_t> dropped_{0};
};

}  // namespace tessaron
