#include "tessaron/plugin/ControlQueue.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "kestrum/FailureReporting.h"

namespace tessaron {

// One fixed ring: the road writes at tail, the main thread reads at head; both count pairs since the start.
struct ControlQueue::Producer::Ring {
  explicit Ring(std::size_t capacity) : slots(capacity) {}

  std::size_t inUse() const { return tail.load(std::memory_order_acquire) - head.load(std::memory_order_acquire); }

  std::vector<Pair> slots;
  std::atomic<std::size_t> head{0};
  std::atomic<std::size_t> tail{0};
  // Set by the main thread once the next ring is ready; the road moves on to it at its next value.
  std::atomic<Ring*> next{nullptr};
  std::unique_ptr<Ring> ownedNext;
  // Set by the road when it moved on: nothing more is written here.
  std::atomic<bool> abandoned{false};
};

namespace {

bool isContinuousControl(const Mapping& mapping) {
  const std::unique_ptr<Source>& source = mapping.source.get();
  const std::unique_ptr<Mode>& mode = mapping.mode.get();
  return source && mode && mode->getType() == ModeType::Absolute &&
         source->getCharacter() == SourceCharacter::KnobOrFader;
}

}  // namespace

ControlQueue::Producer::Producer()
    : oldest_(std::make_unique<Ring>(initialCapacity)), newest_(oldest_.get()), producing_(oldest_.get()) {}

ControlQueue::Producer::~Producer() {
  // A long chain would unwind recursively through ownedNext; unlink it ring by ring.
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

bool ControlQueue::Producer::hasRoom() {
  Ring& ring = producingRing();
  return ring.inUse() < ring.slots.size();
}

bool ControlQueue::Producer::enqueue(std::shared_ptr<Mapping>& mapping, const SourceValue& value) {
  Ring& ring = producingRing();
  const std::size_t tail = ring.tail.load(std::memory_order_relaxed);
  if (tail - ring.head.load(std::memory_order_acquire) >= ring.slots.size()) {
    countDrop();
    return false;
  }
  // The main thread left the slot empty: assigning releases nothing here.
  Pair& slot = ring.slots[tail % ring.slots.size()];
  slot.first = std::move(mapping);
  slot.second = value;
  ring.tail.store(tail + 1, std::memory_order_release);
  return true;
}

ControlQueue::~ControlQueue() = default;

ControlQueue::Producer& ControlQueue::addProducer() {
  producers_.push_back(std::make_unique<Producer>());
  return *producers_.back();
}

std::int64_t ControlQueue::droppedValues() const {
  std::int64_t dropped = 0;
  for (const std::unique_ptr<Producer>& producer : producers_) {
    dropped += producer->dropped_.load(std::memory_order_relaxed);
  }
  return dropped;
}

void ControlQueue::drain(Producer& producer) {
  using Ring = Producer::Ring;
  // More than half in use: the road gets a ring twice as large, made here rather than on its thread.
  Ring& newest = *producer.newest_;
  if (newest.inUse() * 2 > newest.slots.size()) {
    newest.ownedNext = std::make_unique<Ring>(newest.slots.size() * 2);
    producer.newest_ = newest.ownedNext.get();
    newest.next.store(producer.newest_, std::memory_order_release);
  }
  while (true) {
    Ring& ring = *producer.oldest_;
    // Read before the tail: once abandoned, the tail read afterwards is final.
    const bool abandoned = ring.abandoned.load(std::memory_order_acquire);
    const std::size_t tail = ring.tail.load(std::memory_order_acquire);
    std::size_t head = ring.head.load(std::memory_order_relaxed);
    for (; head != tail; ++head) {
      Pair& slot = ring.slots[head % ring.slots.size()];
      waiting_.push_back(std::move(slot));
      slot.first.reset();
    }
    ring.head.store(head, std::memory_order_release);
    if (!abandoned) {
      return;
    }
    producer.oldest_ = std::move(ring.ownedNext);
  }
}

void ControlQueue::keepNewestContinuousValues() {
  std::unordered_set<const Mapping*> newestSeen;
  std::deque<Pair> kept;
  for (auto pair = waiting_.rbegin(); pair != waiting_.rend(); ++pair) {
    if (isContinuousControl(*pair->first) && !newestSeen.insert(pair->first.get()).second) {
      continue;
    }
    kept.push_front(std::move(*pair));
  }
  waiting_.swap(kept);
}

std::size_t ControlQueue::processControlQueue(const FailureReport& report) {
  for (const std::unique_ptr<Producer>& producer : producers_) {
    drain(*producer);
  }
  if (waiting_.size() > maxPairsPerTick) {
    keepNewestContinuousValues();
  }
  const std::size_t count = std::min(waiting_.size(), maxPairsPerTick);
  for (std::size_t i = 0; i < count; ++i) {
    // The pair holds the mapping (and its target) until the apply has returned, whatever the apply closes.
    const Pair pair = std::move(waiting_.front());
    waiting_.pop_front();
    const AliveToken queue = alive_.acquire();
    try {
      // The source may have been replaced or reconfigured since the value was queued; a value it does not match
      // means nothing to it (and may not even be of its kind).
      const std::unique_ptr<Source>& source = pair.first->source.get();
      if (source && source->matches(pair.second)) {
        pair.first->processSourceValue(pair.second);
      }
    } catch (...) {
      report(kestrum::describeFailure(
          "Tessaron could not apply a MIDI value to mapping \"" + pair.first->name.get() + "\"", std::current_exception()));
    }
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
