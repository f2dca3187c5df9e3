#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tessaron/model/Mapping.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/plugin/ControlRoute.h"

namespace tessaron {

// What one road could not put on its full ring, kept per mapping so that the newest value and every increment still
// reach the main thread: a slot holds the last such value with its place in the road's order, the sum of the
// increments those values stood for (as the road's copy of the source reads them) and how many values it stands for.
// A newer value overwrites the older one; the main thread takes what was written since its last take.
//
// The table has a fixed number of slots, claimed by the road for a mapping the first time it needs one (open
// addressing by the mapping's address; a slot is never handed to another mapping). The main thread replaces a table
// that is half claimed by a fresh one (see ControlQueue), so stale claims never pile up.
//
// Each slot has two halves: the road writes into one while the main thread takes the other. The main thread swaps
// them only while the road is not writing; otherwise it tries again at its next take. So neither side waits.
//
// Threads: keep on the road's thread (one thread at a time); everything else on the main thread.
class LatestValueSlots {
 public:
  // What the main thread takes of one slot.
  struct Taken {
    // Empty when the mapping is gone.
    std::shared_ptr<Mapping> mapping;
    SourceValue latest;
    // The newest value's place in the road's order.
    std::uint64_t sequence = 0;
    double incrementSum = 0;
    std::int64_t valueCount = 0;
  };

  // capacity: a power of two.
  explicit LatestValueSlots(std::size_t capacity);
  ~LatestValueSlots();
  LatestValueSlots(const LatestValueSlots&) = delete;
  LatestValueSlots& operator=(const LatestValueSlots&) = delete;

  // Keeps the value, which the route's source matched, in the slot of the route's mapping. False when every slot is
  // claimed by other mappings. Allocates, frees and waits for nothing. The road's thread.
  bool keep(const ControlRoute& route, const SourceValue& value, std::uint64_t sequence);

  // Appends what each slot got since the last take. A slot the road is writing right now is left for the next take.
  // Returns whether every slot with news was taken. Main thread.
  bool takeInto(std::vector<Taken>& taken);

  // Any thread.
  std::size_t capacity() const { return capacity_; }
  std::size_t claimed() const { return claimed_.load(std::memory_order_acquire); }
  // The claimed slots whose mapping still exists. Main thread.
  std::size_t liveClaims() const;

 private:
  struct Slot;
  Slot* find(const ControlRoute& route);

  const std::size_t capacity_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<std::size_t> claimed_{0};
  // Set by the road after each value it kept: a tick without news looks at no slot.
  std::atomic<bool> news_{false};
};

}  // namespace tessaron
