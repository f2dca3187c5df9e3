#include "kestrum/PendingReports.h"

#include <algorithm>

#include "kestrum/MainThread.h"

namespace kestrum {

namespace {

constexpr std::size_t slotCount = 2 * PendingReports::capacity;
static_assert((slotCount & (slotCount - 1)) == 0, "the probe wraps with a mask");
// A lock inside an atomic (as a library fallback takes) would let a reporting render thread wait.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "recording must not take a lock");

// A slot's life: a reporting thread claims an empty one by compare-and-swap (`writing`), writes its report and
// publishes it (`pending`); the main thread's take claims a pending one (`taking`), copies it out and empties it.
// A report of the same thing merges into a pending slot (`merging`): it copies the published report into the slot's
// other report, merges itself in and publishes that one in place of the first, in one compare-and-swap. The take may
// claim a slot while it is merging (the published report is complete); the merge then fails and its report is
// recorded on its own, and since the merging thread may still be writing the other report, whichever of the two
// leaves last empties the slot (`abandoned`: the take has left, the merging thread has not).
//
// Whoever holds a report of a slot (its writer, a merging thread for the unpublished one, the take for the published
// one) is its only user, so the reports need no atomics.
//
// The slot's word: the state in the low bits; which of the two reports is published; the take's note that it claimed
// the slot while a merge was being written; above them the stamp: the arrival of the published report, or, while a
// slot is first written, the count of arrivals when its writer claimed it (its report arrives no earlier).
enum SlotState : std::uint64_t { empty, writing, pending, merging, taking, abandoned };
constexpr std::uint64_t stateBits = 7;
constexpr std::uint64_t publishedSecond = 8;
constexpr std::uint64_t mergeInside = 16;
constexpr unsigned stampShift = 5;

// How often a take looks at a slot whose report may arrive before the take began while its writer writes it (a few
// stores), before it leaves it, and everything that arrived after it, to a later take.
constexpr int takeLooks = 10000;

std::atomic<PendingReports::Hook> mergeHook{nullptr};

SlotState stateOf(std::uint64_t word) { return static_cast<SlotState>(word & stateBits); }
std::uint64_t stampOf(std::uint64_t word) { return word >> stampShift; }
std::size_t publishedOf(std::uint64_t word) { return (word & publishedSecond) != 0 ? 1 : 0; }
std::uint64_t withState(std::uint64_t word, SlotState state) { return (word & ~stateBits) | state; }
std::uint64_t wordOf(SlotState state, std::size_t published, std::uint64_t stamp) {
  return (stamp << stampShift) | (published != 0 ? publishedSecond : 0) | state;
}

std::uint64_t keyOf(const RecordedReport& report) {
  return (static_cast<std::uint64_t>(report.kind) << 32) | static_cast<std::uint32_t>(report.index);
}

std::size_t hashOf(std::uint64_t key, const MediaTrack* track) {
  // A 64-bit finaliser: FX parameters of one track differ only in their low bits.
  std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
  mixed ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(track));
  mixed ^= mixed >> 33;
  mixed *= 0xFF51AFD7ED558CCDull;
  mixed ^= mixed >> 33;
  mixed *= 0xC4CEB9FE1A85EC53ull;
  mixed ^= mixed >> 33;
  return static_cast<std::size_t>(mixed) & (slotCount - 1);
}

}  // namespace

struct PendingReports::Slot {
  std::atomic<std::uint64_t> word{empty};
  // The key again, readable while another thread may be rewriting the slot: a merging thread compares it before it
  // claims the slot.
  std::atomic<std::uint64_t> key{0};
  std::atomic<const MediaTrack*> track{nullptr};
  // The takes begun when the slot's first report was recorded: later reports merge into it only until the next take
  // begins.
  std::atomic<std::uint64_t> takesBegun{0};
  RecordedReport reports[2];

  bool holds(std::uint64_t wantedKey, const MediaTrack* wantedTrack) const {
    return key.load(std::memory_order_relaxed) == wantedKey && track.load(std::memory_order_relaxed) == wantedTrack;
  }
};

PendingReports::PendingReports()
    : slots_(std::make_unique<Slot[]>(slotCount)),
      taken_(std::make_unique<RecordedReport[]>(capacity)),
      claimed_(std::make_unique<std::size_t[]>(slotCount)),
      beingWritten_(std::make_unique<std::size_t[]>(slotCount)) {}

PendingReports::~PendingReports() = default;

void PendingReports::setMergeHook(Hook hook) { mergeHook.store(hook); }

bool PendingReports::record(const RecordedReport& report) noexcept {
  const std::uint64_t epoch = takesBegun_.load();
  const std::uint64_t key = keyOf(report);
  const std::size_t start = hashOf(key, report.track);
  return mergeIntoPending(report, key, start, epoch) || recordInEmptySlot(report, key, start, epoch);
}

bool PendingReports::mergeIntoPending(const RecordedReport& report, std::uint64_t key, std::size_t start,
                                      std::uint64_t epoch) noexcept {
  // A pending report of the same thing lies before the first empty slot of the probe.
  for (std::size_t probe = 0; probe < slotCount; ++probe) {
    Slot& slot = slots_[(start + probe) & (slotCount - 1)];
    std::uint64_t word = slot.word.load(std::memory_order_acquire);
    if (stateOf(word) == empty) {
      return false;
    }
    if (stateOf(word) != pending || !slot.holds(key, report.track) ||
        slot.takesBegun.load(std::memory_order_relaxed) != epoch ||
        !slot.word.compare_exchange_strong(word, withState(word, merging), std::memory_order_acquire)) {
      continue;
    }
    if (const Hook hook = mergeHook.load()) {
      hook();
    }
    const std::size_t published = publishedOf(word);
    RecordedReport& merged = slot.reports[1 - published];
    merged = slot.reports[published];
    RecordedReport newer = report;
    newer.arriveAs(arrivals_.fetch_add(1));
    merged.mergeNewer(newer);
    std::uint64_t now = withState(word, merging);
    // Acquiring on failure too: the take's copy of the published report must be over before this thread empties the
    // slot for others to write.
    if (slot.word.compare_exchange_strong(now, wordOf(pending, 1 - published, newer.arrival),
                                          std::memory_order_acq_rel)) {
      return true;
    }
    // The take claimed the published report meanwhile; `now` is its word.
    for (;;) {
      if (stateOf(now) == abandoned) {
        release(slot);
        return false;
      }
      if (slot.word.compare_exchange_weak(now, now & ~mergeInside, std::memory_order_acq_rel)) {
        return false;
      }
    }
  }
  return false;
}

bool PendingReports::recordInEmptySlot(const RecordedReport& report, std::uint64_t key, std::size_t start,
                                       std::uint64_t epoch) noexcept {
  if (occupied_.fetch_add(1) >= capacity) {
    occupied_.fetch_sub(1);
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  // At most half the slots are claimed, so an empty one is near.
  for (std::size_t probe = 0; probe < slotCount; ++probe) {
    Slot& slot = slots_[(start + probe) & (slotCount - 1)];
    std::uint64_t word = slot.word.load(std::memory_order_relaxed);
    if (stateOf(word) != empty) {
      continue;
    }
    // Read before the claim: the report's arrival, taken after it, is no earlier.
    const std::uint64_t arrivalsBefore = arrivals_.load();
    if (!slot.word.compare_exchange_strong(word, wordOf(writing, 0, arrivalsBefore), std::memory_order_acquire)) {
      continue;
    }
    slot.key.store(key, std::memory_order_relaxed);
    slot.track.store(report.track, std::memory_order_relaxed);
    slot.takesBegun.store(epoch, std::memory_order_relaxed);
    RecordedReport& written = slot.reports[0];
    written = report;
    written.arriveAs(arrivals_.fetch_add(1));
    slot.word.store(wordOf(pending, 0, written.arrival), std::memory_order_release);
    return true;
  }
  occupied_.fetch_sub(1);
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

bool PendingReports::claimForTaking(Slot& slot, std::uint64_t before) noexcept {
  std::uint64_t word = slot.word.load(std::memory_order_relaxed);
  for (;;) {
    const SlotState state = stateOf(word);
    if ((state != pending && state != merging) || stampOf(word) >= before) {
      return false;
    }
    const std::uint64_t claimed = withState(word, taking) | (state == merging ? mergeInside : 0);
    if (slot.word.compare_exchange_weak(word, claimed, std::memory_order_acquire)) {
      return true;
    }
  }
}

void PendingReports::takeOut(Slot& slot) noexcept {
  std::uint64_t word = slot.word.load(std::memory_order_acquire);
  taken_[takenCount_++] = slot.reports[publishedOf(word)];
  for (;;) {
    if ((word & mergeInside) == 0) {
      release(slot);
      return;
    }
    // The interrupted merge is still being written: its thread empties the slot when it leaves.
    if (slot.word.compare_exchange_weak(word, withState(word & ~mergeInside, abandoned), std::memory_order_acq_rel)) {
      return;
    }
  }
}

void PendingReports::release(Slot& slot) noexcept {
  slot.word.store(withState(slot.word.load(std::memory_order_relaxed), empty), std::memory_order_release);
  occupied_.fetch_sub(1);
}

PendingReports::Taken PendingReports::takeAll() noexcept {
  expectMainThread("PendingReports::takeAll");
  takenCount_ = 0;
  // From now on reports merge into new slots only, so that what the take leaves cannot keep taking merges.
  takesBegun_.fetch_add(1);
  if (occupied_.load() == 0) {
    return {taken_.get(), 0};
  }
  const std::uint64_t arrivalsBefore = arrivals_.load();
  std::size_t claimedCount = 0;
  std::size_t beingWrittenCount = 0;
  for (std::size_t index = 0; index < slotCount; ++index) {
    const std::uint64_t word = slots_[index].word.load(std::memory_order_acquire);
    if (stateOf(word) == pending || stateOf(word) == merging) {
      claimed_[claimedCount++] = index;
    } else if (stateOf(word) == writing && stampOf(word) < arrivalsBefore) {
      beingWritten_[beingWrittenCount++] = index;
    }
  }
  // A report being written may arrive before the take began: waited for briefly. Its writer stopped in the middle
  // for longer leaves its report, and every report that arrived after its claim, to a later take.
  std::uint64_t takenBefore = arrivalsBefore;
  for (std::size_t i = 0; i < beingWrittenCount; ++i) {
    const std::atomic<std::uint64_t>& word = slots_[beingWritten_[i]].word;
    int look = 0;
    while (stateOf(word.load(std::memory_order_acquire)) == writing && ++look < takeLooks) {
    }
    const std::uint64_t now = word.load(std::memory_order_acquire);
    if (stateOf(now) == writing) {
      takenBefore = std::min(takenBefore, stampOf(now));
    } else {
      claimed_[claimedCount++] = beingWritten_[i];
    }
  }
  for (std::size_t i = 0; i < claimedCount; ++i) {
    Slot& slot = slots_[claimed_[i]];
    if (claimForTaking(slot, takenBefore)) {
      takeOut(slot);
    }
  }
  std::sort(taken_.get(), taken_.get() + takenCount_,
            [](const RecordedReport& a, const RecordedReport& b) { return a.arrival < b.arrival; });
  return {taken_.get(), takenCount_};
}

bool PendingReports::takeOverflow() noexcept {
  expectMainThread("PendingReports::takeOverflow");
  const std::uint64_t dropped = droppedReports();
  const bool overflowed = dropped != droppedBefore_;
  droppedBefore_ = dropped;
  return overflowed;
}

}  // namespace kestrum
