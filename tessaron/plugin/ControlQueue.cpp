#include "tessaron/plugin/ControlQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "kestrum/FailureReporting.h"

namespace tessaron {

namespace {

// The slots a table for the given number of mappings gets: a power of two, at least two per mapping. Two are what
// the renewal needs (see renewSlots): the table is replaced before half of it is claimed, so when the main loop
// stalls, each mapping still finds a free slot.
std::size_t slotCountFor(std::size_t mappings) {
  std::size_t count = ControlQueue::initialSlotCount;
  while (count < 2 * mappings) {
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

ControlQueue::Producer::Producer()
    : oldest_(std::make_unique<Ring>(initialCapacity)), newest_(oldest_.get()), producing_(oldest_.get()),
      ownedSlots_(std::make_unique<LatestValueSlots>(initialSlotCount)), currentSlots_(ownedSlots_.get()) {}

ControlQueue::Producer::~Producer() {
  // A long chain would unwind recursively through ownedNext; unlink it link by link.
  while (oldest_) {
    oldest_ = std::move(oldest_->ownedNext);
  }
}

ControlQueue::Producer::Ring& ControlQueue::Producer::producingRing() {
  while (Ring* next = producing_->next.load(std::memory_order_acquire)) {
    producing_->abandoned.store(true, std::memory_order_release);
    producing_ = next;
  }
  return *producing_;
}

LatestValueSlots& ControlQueue::Producer::announceSlots() {
  // As a road announces the routes it reads (PublishedControlRoutes::acquire): a table replaced between the load and
  // the announcement may already be gone, so the road announces the newer one instead.
  LatestValueSlots* slots = currentSlots_.load();
  while (true) {
    keepingIn_.store(slots);
    LatestValueSlots* const again = currentSlots_.load();
    if (again == slots) {
      return *slots;
    }
    slots = again;
  }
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
  if (keepable) {
    const bool kept = announceSlots().keep(route, value, sequence);
    keepingIn_.store(nullptr);
    if (kept) {
      return Outcome::Kept;
    }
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

std::size_t ControlQueue::slotTableCount() const {
  std::size_t tables = 0;
  for (const std::unique_ptr<Producer>& producer : producers_) {
    tables += 1 + producer->replacedSlots_.size();
  }
  return tables;
}

std::size_t ControlQueue::slotCount() const {
  std::size_t slots = 0;
  for (const std::unique_ptr<Producer>& producer : producers_) {
    slots += producer->ownedSlots_->capacity();
    for (const std::unique_ptr<LatestValueSlots>& replaced : producer->replacedSlots_) {
      slots += replaced->capacity();
    }
  }
  return slots;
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
  std::vector<LatestValueSlots::Taken>& kept = producer.keptAhead_;
  std::vector<std::unique_ptr<LatestValueSlots>>& replaced = producer.replacedSlots_;
  // Read before taking: a replaced table the road is not on now is never written again, so the take gets all of it.
  const LatestValueSlots* const written = producer.keepingIn_.load();
  for (const std::unique_ptr<LatestValueSlots>& slots : replaced) {
    slots->takeInto(kept);
  }
  replaced.erase(std::remove_if(replaced.begin(), replaced.end(),
                                [written](const std::unique_ptr<LatestValueSlots>& slots) {
                                  return slots.get() != written;
                                }),
                 replaced.end());
  producer.ownedSlots_->takeInto(kept);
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
  LatestValueSlots& current = *producer.ownedSlots_;
  // Too small: a mapping might find no slot while the main loop stalls. Half claimed (mostly by mappings gone or
  // changed since): the same. Far larger than the mappings need (a long list replaced by a short one): memory that
  // only stale claims would use.
  const bool tooSmall = current.capacity() < 2 * mappingCount_;
  const bool halfClaimed = current.claimed() * 2 > current.capacity();
  const bool tooLarge = current.capacity() > 4 * slotCountFor(mappingCount_);
  if (!tooSmall && !halfClaimed && !tooLarge) {
    return;
  }
  producer.replacedSlots_.push_back(std::exchange(
      producer.ownedSlots_,
      std::make_unique<LatestValueSlots>(slotCountFor(std::max(current.liveClaims(), mappingCount_)))));
  producer.currentSlots_.store(producer.ownedSlots_.get());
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
