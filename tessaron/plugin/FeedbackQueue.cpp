#include "tessaron/plugin/FeedbackQueue.h"

#include <functional>

namespace tessaron {

// The list: head_ is the place the audio thread took last (at first an empty one); the places after it wait. The main
// thread links a place after newest_ and, once head_ has moved past a place, reuses it. The audio thread reads a
// place's `next` before it moves head_ on, and never touches the places before head_ again.

namespace {

constexpr std::size_t reservedSources = 64;

}  // namespace

std::size_t FeedbackQueue::KeyHash::operator()(const Key& key) const {
  return std::hash<std::uint64_t>()(key.source) ^ (std::hash<int>()(key.device) << 1);
}

FeedbackQueue::FeedbackQueue() {
  slots_.push_back(std::make_unique<FeedbackSlot>());
  oldest_ = newest_ = slots_.front().get();
  head_.store(oldest_);
  free_.reserve(reservedSources);
  placed_.reserve(reservedSources);
}

FeedbackQueue::~FeedbackQueue() = default;

void FeedbackQueue::enqueueNewestPerSource(const std::vector<FeedbackMessageFromSource>& batch,
                                           const kestrum::MidiOutputDevice& device) {
  reclaimPassedSlots();
  ++batchNumber_;
  for (auto message = batch.rbegin(); message != batch.rend(); ++message) {
    queue(Key{device.id(), message->getSourceId()}, FeedbackMessageToDevice(device, message->getMessages()));
  }
}

void FeedbackQueue::queue(const Key& key, const FeedbackMessageToDevice& item) {
  const auto found = placed_.find(key);
  if (found != placed_.end()) {
    Placed& placed = found->second;
    // An older message of a source this batch has queued already.
    if (placed.batch == batchNumber_) {
      return;
    }
    if (placed.slot->replace(item)) {
      placed.batch = batchNumber_;
      return;
    }
  }
  FeedbackSlot& slot = freeSlot();
  // The last step that may throw: from here on the place is queued and known as the source's in one go.
  Placed& placed = found != placed_.end() ? found->second : placed_[key];
  free_.pop_back();
  slot.fill(key.source, item);
  slot.next.store(nullptr, std::memory_order_relaxed);
  newest_->next.store(&slot, std::memory_order_release);
  newest_ = &slot;
  placed = Placed{&slot, batchNumber_};
}

void FeedbackQueue::reclaimPassedSlots() {
  FeedbackSlot* const head = head_.load(std::memory_order_acquire);
  while (oldest_ != head) {
    FeedbackSlot* const passed = oldest_;
    oldest_ = passed->next.load(std::memory_order_relaxed);
    // The source's entry goes with its last place; a newer place of the source keeps it.
    const auto found = placed_.find(Key{passed->deviceId(), passed->sourceId()});
    if (found != placed_.end() && found->second.slot == passed) {
      placed_.erase(found);
    }
    free_.push_back(passed);
  }
}

FeedbackSlot& FeedbackQueue::freeSlot() {
  if (free_.empty()) {
    auto slot = std::make_unique<FeedbackSlot>();
    // Room for every place, so that reclaiming one never allocates.
    free_.reserve(slots_.size() + 1);
    slots_.push_back(std::move(slot));
    free_.push_back(slots_.back().get());
  }
  return *free_.back();
}

std::size_t FeedbackQueue::waitingItems() const {
  std::size_t count = 0;
  for (const FeedbackSlot* slot = head_.load(std::memory_order_acquire); slot != newest_;
       slot = slot->next.load(std::memory_order_relaxed)) {
    ++count;
  }
  return count;
}

FeedbackSlot* FeedbackQueue::takeNextSlot() {
  FeedbackSlot* const head = head_.load(std::memory_order_relaxed);
  FeedbackSlot* const next = head->next.load(std::memory_order_acquire);
  if (next != nullptr) {
    head_.store(next, std::memory_order_release);
  }
  return next;
}

std::size_t FeedbackQueue::sendQueued() {
  std::size_t count = 0;
  while (count < received_.size()) {
    FeedbackSlot* const slot = takeNextSlot();
    if (slot == nullptr) {
      break;
    }
    if (slot->take(received_[count])) {
      ++count;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const FeedbackMessageToDevice& item = received_[i];
    for (const kestrum::MidiMessage& message : item.getMessages()) {
      if (!message.isEmpty()) {
        item.getDevice().send(message);
      }
    }
  }
  return count;
}

}  // namespace tessaron
