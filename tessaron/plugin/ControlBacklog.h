#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <memory>

#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/plugin/LatestValueSlots.h"

namespace tessaron {

// The control values the main thread has taken from the roads and not applied yet, in the order they came. While no
// more wait than one tick applies, every value waits on its own. Under overload (more wait), what matters of a
// mapping is kept instead of every value: a continuous control's (absolute mode, knob or fader) newest value takes
// the place of its first waiting one, and when an encoder's increments wait beyond what the next tick applies, they
// are summed into its first waiting entry, which then applies the sum once through the mode. Every other value
// (presses, releases) waits in order up to a bound; beyond it, it is dropped and counted. So the backlog holds at
// most the bound plus one entry per mapping and road, whatever the rate.
//
// Threads: main thread; droppedValues any thread.
class ControlBacklog {
 public:
  struct Entry {
    std::shared_ptr<Mapping> mapping;
    // The newest value of the entry: the one applied, or the one the sum's source must still match.
    SourceValue value;
    // The entry stands for several increments: incrementSum applies instead of the value.
    bool isSum = false;
    double incrementSum = 0;
  };

  // overloadSize: the number of waiting entries beyond which values are combined (what one tick applies).
  ControlBacklog(std::size_t overloadSize, std::size_t maxWaitingPresses);

  // A value of the road for the mapping, at the end.
  void add(std::size_t road, std::shared_ptr<Mapping> mapping, const SourceValue& value);
  // What a road kept in a latest-value slot while its ring was full: a continuous control's newest value, the sum of
  // an encoder's increments; values of other kinds found no room and count as dropped.
  void addKept(std::size_t road, LatestValueSlots::Taken kept);
  // Under overload, combines what waits as described above; nothing otherwise, nor when no value that can be
  // combined came since the last time.
  void combineUnderOverload();

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  // The oldest entry, taken out. Not empty.
  Entry takeOldest();

  // Values dropped since construction. Any thread.
  std::int64_t droppedValues() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  enum class Kind { Continuous, Increment, Other };
  struct Waiting {
    Entry entry;
    Kind kind;
    std::size_t road;
  };
  using Key = std::tuple<const Mapping*, std::size_t, Kind>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  static Kind kindOf(const Mapping& mapping);
  static Key keyOf(const Waiting& waiting) { return {waiting.entry.mapping.get(), waiting.road, waiting.kind}; }
  void append(std::size_t road, Entry entry, Kind kind);
  // Adds the later entry of the same mapping, road and kind to the earlier one.
  static void combine(Waiting& earlier, const Waiting& later);

  const std::size_t overloadSize_;
  const std::size_t maxWaitingPresses_;
  std::deque<Waiting> entries_;
  std::size_t waitingOthers_ = 0;
  bool combinableAdded_ = false;
  // combineUnderOverload's working sets, kept to reuse their room.
  std::unordered_set<Key, KeyHash> incrementsBeyondNextTick_;
  std::unordered_map<Key, std::size_t, KeyHash> firstOf_;
  std::atomic<std::int64_t> dropped_{0};
};

}  // namespace tessaron
