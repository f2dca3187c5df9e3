#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/model/FeedbackMessageToDevice.h"
#include "tessaron/plugin/FeedbackSlot.h"

namespace tessaron {

// Carries feedback from REAPER's main thread, where the mappings produce it, to the audio thread, which sends it to
// the controller. One producer (the main thread) and one consumer (the audio thread).
//
// A controller needs only the value its control should show now, so each (device, source) has at most one item
// waiting: a batch is thinned out to the newest message per source, and a newer message of a source whose item still
// waits replaces that item in its place. However fast the targets change, the backlog never exceeds the number of
// sources, and at 2 items per audio block every control shows its newest value within (sources / 2) blocks. The
// device is the one the batch was queued for: a source's items for two devices are two items.
//
// The waiting items form a linked list of places (FeedbackSlot) that the main thread appends to and the audio thread
// takes from the front of. Places the audio thread has passed are reused by the main thread; it allocates new ones
// when none is free. The audio thread allocates, frees and waits for nothing.
class FeedbackQueue {
 public:
  static constexpr std::size_t maxItemsPerAudioBlock = 2;

  FeedbackQueue();
  ~FeedbackQueue();
  FeedbackQueue(const FeedbackQueue&) = delete;
  FeedbackQueue& operator=(const FeedbackQueue&) = delete;

  // Queues the newest message of each source in the batch for the device, walking from the newest message to the
  // oldest, so that of the sources without a waiting item the most recently changed one leaves first. A source whose
  // item still waits keeps its place with the newer messages. Main thread.
  void enqueueNewestPerSource(const std::vector<FeedbackMessageFromSource>& batch,
                              const kestrum::MidiOutputDevice& device);
  // The items not yet taken by the audio thread. Main thread.
  std::size_t waitingItems() const;

  // Takes at most 2 items and sends each of their non-empty messages to the item's device. Allocates nothing.
  // Returns the number of items taken. Audio thread.
  std::size_t sendQueued();

 private:
  struct Key {
    int device;
    std::uint64_t source;
    friend bool operator==(const Key& a, const Key& b) { return a.device == b.device && a.source == b.source; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  // The place that last carried a source's item, and the batch that last wrote it.
  struct Placed {
    FeedbackSlot* slot;
    std::uint64_t batch;
  };

  // Main thread.
  void queue(const Key& key, const FeedbackMessageToDevice& item);
  void reclaimPassedSlots();
  FeedbackSlot& freeSlot();
  // Audio thread: the next waiting place, which becomes the list's head; null when none waits.
  FeedbackSlot* takeNextSlot();

  // Every place, for their lifetime; the first is the list's initial head.
  std::vector<std::unique_ptr<FeedbackSlot>> slots_;
  // Main thread only.
  std::vector<FeedbackSlot*> free_;
  std::unordered_map<Key, Placed, KeyHash> placed_;
  // The oldest place not yet reclaimed, and the last one appended.
  FeedbackSlot* oldest_;
  FeedbackSlot* newest_;
  std::uint64_t batchNumber_ = 0;
  // The place taken last by the audio thread: the list's head. Written by the audio thread; the main thread reclaims
  // the places before it.
  std::atomic<FeedbackSlot*> head_;
  // Audio thread only.
  std::array<FeedbackMessageToDevice, maxItemsPerAudioBlock> received_;
};

}  // namespace tessaron
