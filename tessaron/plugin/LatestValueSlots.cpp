#include "tessaron/plugin/LatestValueSlots.h"


namespace tessaron {

namespace {

// The state bits of a slot.
constexpr unsigned roadHalf = 1;
constexpr unsigned roadIsWriting = 2;

bool sameMapping(const std::weak_ptr<Mapping>& one, const std::weak_ptr<Mapping>& other) {
  return !one.owner_before(other) && !other.owner_before(one);
}

}  // namespace

struct LatestValueSlots::Slot {
  struct Half {
    SourceValue latest;
    std::uint64_t sequence = 0;
    double incrementSum = 0;
    std::int64_t valueCount = 0;
  };

  // Written by the road once, before it publishes the key; never changed afterwards.
  std::weak_ptr<Mapping> mapping;
  // The route that claimed the slot; only compared, never followed.
  std::atomic<const ControlRoute*> key{nullptr};
  // roadHalf: the half the road writes; roadIsWriting: the road is inside keep.
  std::atomic<unsigned> state{0};
  Half halves[2];
};

LatestValueSlots::LatestValueSlots(std::size_t capacity)
    : capacity_(capacity), slots_(std::make_unique<Slot[]>(capacity)) {}

LatestValueSlots::~LatestValueSlots() = default;

LatestValueSlots::Slot* LatestValueSlots::find(const ControlRoute& route) {
  const std::size_t mask = capacity_ - 1;
  // Routes are spread over the table by their address.
  const auto start =
      static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(&route) * 0x9E3779B97F4A7C15ull) >> 24);
  for (std::size_t probe = 0; probe < capacity_; ++probe) {
    Slot& slot = slots_[(start + probe) & mask];
    const ControlRoute* key = slot.key.load(std::memory_order_relaxed);
    if (key == nullptr) {
      // Copying a weak handle only counts it up: nothing is allocated or freed here.
      slot.mapping = route.mapping;
      slot.key.store(&route, std::memory_order_release);
      claimed_.fetch_add(1, std::memory_order_release);
      return &slot;
    }
    // A freed route's address may come back for another mapping's route.
    if (key == &route && sameMapping(slot.mapping, route.mapping)) {
      return &slot;
    }
  }
  return nullptr;
}

bool LatestValueSlots::keep(const ControlRoute& route, const SourceValue& value, std::uint64_t sequence) {
  Slot* slot = find(route);
  if (slot == nullptr) {
    return false;
  }
  const unsigned state = slot->state.fetch_or(roadIsWriting, std::memory_order_acq_rel);
  Slot::Half& half = slot->halves[state & roadHalf];
  half.latest = value;
  half.sequence = sequence;
  if (route.source->emitsIncrements()) {
    half.incrementSum += route.source->toControlValue(value);
  }
  ++half.valueCount;
  slot->state.fetch_and(~roadIsWriting, std::memory_order_release);
  news_.store(true, std::memory_order_release);
  return true;
}

bool LatestValueSlots::takeInto(std::vector<Taken>& taken) {
  if (!news_.exchange(false, std::memory_order_acq_rel)) {
    return true;
  }
  bool tookAll = true;
  for (std::size_t i = 0; i < capacity_; ++i) {
    Slot& slot = slots_[i];
    if (slot.key.load(std::memory_order_acquire) == nullptr) {
      continue;
    }
    unsigned state = slot.state.load(std::memory_order_acquire);
    // The road moves to the other half; the one it wrote is the main thread's until the next swap.
    if ((state & roadIsWriting) != 0 ||
        !slot.state.compare_exchange_strong(state, state ^ roadHalf, std::memory_order_acq_rel)) {
      tookAll = false;
      continue;
    }
    Slot::Half& half = slot.halves[state & roadHalf];
    if (half.valueCount == 0) {
      continue;
    }
    taken.push_back({slot.mapping.lock(), half.latest, half.sequence, half.incrementSum, half.valueCount});
    half = Slot::Half();
  }
  if (!tookAll) {
    news_.store(true, std::memory_order_release);
  }
  return tookAll;
}

std::size_t LatestValueSlots::liveClaims() const {
  std::size_t live = 0;
  for (std::size_t i = 0; i < capacity_; ++i) {
    if (slots_[i].key.load(std::memory_order_acquire) != nullptr && !slots_[i].mapping.expired()) {
      ++live;
    }
  }
  return live;
}

}  // namespace tessaron
