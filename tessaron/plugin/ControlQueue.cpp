#include "tessaron/plugin/ControlQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "kestrum/FailureReporting.h"

namespace tessaron {

namespace {

// What a slot table needs to hold the given number of mappings with room to spare: a power of two.
std::size_t slotCountFor(std::size_t mappings) {
  std::size_t count = ControlQueue::initialSlotCount;
  while (count < 4 * mappings) {
    count *= 2;
  }
  return count;
}

}  // namespace

// One fixed ring: the road writes at tail, the main thread reads at head; both count pairs since the start.
struct ControlQueue::Producer::Ring {
  struct Queued {
    std::shared_ptr<Mapping> mapping;
    SourceValue value;
    std::uint64_t sequence = 0;
  };

  explicit Ring(std::size_t capacity) : pairs(capacity) {}

  std::size_t inUse() const { return tail.load(std::memory_order_acquire) - head.load(std::memory_order_acquire); }

  std::vector<Queued> pairs;
  std::atomic<std::size_t> head{0};
  std::atomic<std::size_t> tail{0};
  // Set by the main thread once the next ring is ready; the road moves on to it at its next value.
  std::atomic<Ring*> next{nullptr};
  std::unique_ptr<Ring> ownedNext;
  // Set by the road when it moved on: nothing more is written here.
  std::atomic<bool> abandoned{false};
};

// One table of latest-value slots, chained as the rings are.
struct ControlQueue::Producer::Slots {
  explicit Slots(std::size_t count) : slots(count) {}

  LatestValueSlots slots;
  std::atomic<Slots*> next{nullptr};
  std::unique_ptr<Slots> ownedNext;
  std::atomic<bool> abandoned{false};
};

ControlQueue::Producer::Producer()
    : oldest_(std::make_unique<Ring>(initialCapacity)), newest_(oldest_.get()), producing_(oldest_.get()),
      oldestSlots_(std::make_unique<Slots>(initialSlotCount)), newestSlots_(oldestSlots_.get()),
      producingSlots_(oldestSlots_.get()) {}

ControlQueue::Producer::~Producer() {
  // A long chain would unwind recursively through ownedNext; unlink it link by link.
  while (oldest_) {
    oldest_ = std::move(oldest_->ownedNext);
  }
  while (oldestSlots_) {
    oldestSlots_ = std::move(oldestSlots_->ownedNext);
  }
}

ControlQueue::Producer::Ring& ControlQueue::Producer::producingRing() {
  while (Ring* next = producing_->next.load(std::memory_order_acquire)) {
    producing_->abandoned.store(true, std::memory_order_release);
    producing_ = next;
  }
  return *producing_;
}

LatestValueSlots& ControlQueue::Producer::producingSlots() {
  while (Slots* next = producingSlots_->next.load(std::memory_order_acquire)) {
    producingSlots_->abandoned.store(true, std::memory_order_release);
    producingSlots_ = next;
  }
  return producingSlots_->slots;
}

bool ControlQueue::Producer::hasRoom() {
  Ring& ring = producingRing();
  return ring.inUse() < ring.pairs.size();
}

ControlQueue::Producer::Outcome ControlQueue::Producer::enqueue(const ControlRoute& route, const SourceValue& value) {
  const std::uint64_t sequence = placed_.load(std::memory_order_relaxed);
  const Outcome outcome = place(route, value, sequence);
  placed_.store(sequence + 1, std::memory_order_release);
  return outcome;
}

ControlQueue::Producer::Outcome ControlQueue::Producer::place(const ControlRoute& route, const SourceValue& value,
                                                              std::uint64_t sequence) {
  Ring& ring = producingRing();
  const std::size_t tail = ring.tail.load(std::memory_order_relaxed);
  if (tail - ring.head.load(std::memory_order_acquire) >= ring.pairs.size()) {
    return keep(route, value, sequence);
  }
  std::shared_ptr<Mapping> mapping = route.mapping.lock();
  if (!mapping) {
    return Outcome::MappingGone;
  }
  // The main thread left the slot empty: assigning releases nothing here.
  Ring::Queued& slot = ring.pairs[tail % ring.pairs.size()];
  slot.mapping = std::move(mapping);
  slot.value = value;
  slot.sequence = sequence;
  ring.tail.store(tail + 1, std::memory_order_release);
  return Outcome::Queued;
}

ControlQueue::Producer::Outcome ControlQueue::Producer::keep(const ControlRoute& route, const SourceValue& value,
                                                             std::uint64_t sequence) {
  if (route.mapping.expired()) {
    return Outcome::MappingGone;
  }
  // Of a press or release only the value itself counts: there is nothing to keep instead of it.
  const bool keepable = route.source->emitsIncrements() || route.source->getCharacter() == SourceCharacter::KnobOrFader;
  if (keepable && producingSlots().keep(route, value, sequence)) {
    return Outcome::Kept;
  }
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return Outcome::Dropped;
}

ControlQueue::ControlQueue() : backlog_(maxPairsPerTick, maxCapacity) {}

ControlQueue::~ControlQueue() = default;

ControlQueue::Producer& ControlQueue::addProducer() {
  producers_.push_back(std::make_unique<Producer>());
  return *producers_.back();
}

std::int64_t ControlQueue::droppedValues() const {
  std::int64_t dropped = backlog_.droppedValues();
  for (const std::unique_ptr<Producer>& producer : producers_) {
    dropped += producer->dropped_.load(std::memory_order_relaxed);
  }
  return dropped;
}

void ControlQueue::drain(std::size_t road, Producer& producer) {
  using Ring = Producer::Ring;
  // Only the values the road had placed when the drain began are merged now. A later one would break the order: a
  // value the road keeps in a slot after the slots were taken would be merged at the next drain, after a newer value
  // the road then queued and this drain read from the ring, and the stale value would be applied last.
  const std::uint64_t placed = producer.placed_.load(std::memory_order_acquire);
  takeKept(producer);
  std::vector<LatestValueSlots::Taken>& kept = producer.keptAhead_;
  auto nextKept = kept.begin();
  const auto addKeptBefore = [&](std::uint64_t sequence) {
    for (; nextKept != kept.end() && nextKept->sequence < sequence; ++nextKept) {
      backlog_.addKept(road, std::move(*nextKept));
    }
  };
  // More than half in use: the road gets a ring twice as large, made here rather than on its thread.
  Ring& newest = *producer.newest_;
  if (newest.inUse() * 2 > newest.pairs.size() && newest.pairs.size() < maxCapacity) {
    newest.ownedNext = std::make_unique<Ring>(newest.pairs.size() * 2);
    producer.newest_ = newest.ownedNext.get();
    newest.next.store(producer.newest_, std::memory_order_release);
  }
  while (true) {
    Ring& ring = *producer.oldest_;
    // Read before the tail: once abandoned, the tail read afterwards is final.
    const bool abandoned = ring.abandoned.load(std::memory_order_acquire);
    const std::size_t tail = ring.tail.load(std::memory_order_acquire);
    std::size_t head = ring.head.load(std::memory_order_relaxed);
    for (; head != tail && ring.pairs[head % ring.pairs.size()].sequence < placed; ++head) {
      Ring::Queued& slot = ring.pairs[head % ring.pairs.size()];
      addKeptBefore(slot.sequence);
      backlog_.add(road, std::move(slot.mapping), slot.value);
      slot.mapping.reset();
    }
    ring.head.store(head, std::memory_order_release);
    if (!abandoned || head != tail) {
      break;
    }
    producer.oldest_ = std::move(ring.ownedNext);
  }
  addKeptBefore(placed);
  kept.erase(kept.begin(), nextKept);
  renewSlots(producer);
}

void ControlQueue::takeKept(Producer& producer) {
  using Slots = Producer::Slots;
  std::vector<LatestValueSlots::Taken>& kept = producer.keptAhead_;
  while (true) {
    Slots& slots = *producer.oldestSlots_;
    // Read before taking: once abandoned, the take sees the table's last values.
    const bool abandoned = slots.abandoned.load(std::memory_order_acquire);
    if (!slots.slots.takeInto(kept) || !abandoned) {
      break;
    }
    producer.oldestSlots_ = std::move(slots.ownedNext);
  }
  std::sort(kept.begin(), kept.end(), [](const LatestValueSlots::Taken& one, const LatestValueSlots::Taken& other) {
    return one.sequence < other.sequence;
  });
}

void ControlQueue::reserveSlots(std::size_t mappings) {
  mappingCount_ = mappings;
  for (const std::unique_ptr<Producer>& producer : producers_) {
    renewSlots(*producer);
  }
}

void ControlQueue::renewSlots(Producer& producer) {
  using Slots = Producer::Slots;
  // A table half claimed (mostly by mappings gone or changed since) gives way to one sized for the live mappings.
  Slots& newest = *producer.newestSlots_;
  const bool halfClaimed = newest.slots.claimed() * 2 > newest.slots.capacity();
  if (!halfClaimed && newest.slots.capacity() >= 2 * mappingCount_) {
    return;
  }
  newest.ownedNext = std::make_unique<Slots>(slotCountFor(std::max(newest.slots.liveClaims(), mappingCount_)));
  producer.newestSlots_ = newest.ownedNext.get();
  newest.next.store(producer.newestSlots_, std::memory_order_release);
}

void ControlQueue::applyOne(const FailureReport& report) {
  // The entry holds the mapping (and its target) until the apply has returned, whatever the apply closes.
  const ControlBacklog::Entry entry = backlog_.takeOldest();
  Mapping& mapping = *entry.mapping;
  // An unwired mapping has left its instance: nothing is sent from it any more.
  if (!mapping.wired()) {
    return;
  }
  try {
    // The source may have been replaced or reconfigured since the value was queued; a value it does not match
    // means nothing to it (and may not even be of its kind).
    const std::unique_ptr<Source>& source = mapping.source.get();
    if (!source || !source->matches(entry.value)) {
      return;
    }
    if (!entry.isSum) {
      mapping.processSourceValue(entry.value);
    } else if (source->emitsIncrements()) {
      // A sum beyond what one message of the source can carry would fall outside the mode's source range and be
      // ignored: the fastest spin during a stall would move nothing. As one message's largest increment, the mode's
      // step limits apply to it.
      const double largest = source->getMaxIncrementCount();
      mapping.processControlValue(std::max(-largest, std::min(entry.incrementSum, largest)));
    }
  } catch (...) {
    report(kestrum::describeFailure("Tessaron could not apply a MIDI value to mapping \"" + mapping.name.get() + "\"",
                                    std::current_exception()));
  }
}

std::size_t ControlQueue::processControlQueue(const FailureReport& report) {
  for (std::size_t road = 0; road < producers_.size(); ++road) {
    drain(road, *producers_[road]);
  }
  backlog_.combineUnderOverload();
  const std::size_t count = std::min(backlog_.size(), maxPairsPerTick);
  for (std::size_t i = 0; i < count; ++i) {
    const AliveToken queue = alive_.acquire();
    applyOne(report);
    if (!queue.isAlive()) {
      return i + 1;
    }
  }
  if (!dropReported_ && droppedValues() > 0) {
    dropReported_ = true;
    report("Tessaron received more MIDI than it could queue and dropped " + std::to_string(droppedValues()) +
           " values.\n");
  }
  return count;
}

}  // namespace tessaron
