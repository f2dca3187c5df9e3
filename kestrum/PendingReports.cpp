#include "kestrum/PendingReports.h"

#include <algorithm>

#include "kestrum/MainThread.h"

namespace kestrum {

namespace {

constexpr std::size_t slotCount = PendingReports::slotCount;
static_assert((slotCount & (slotCount - 1)) == 0, "the probe wraps with a mask");
// A lock inside an atomic (as a library fallback takes) would let a reporting render thread wait.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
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
// the slot while a merge was being written; above them the stamp: the arrival of the published report; while a slot
// is first written, the count of arrivals when its writer claimed it (its report arrives no earlier); for an empty
// slot, the count of arrivals when it was emptied.
enum SlotState : std::uint64_t { empty, writing, pending, merging, taking, abandoned };
constexpr std::uint64_t stateBits = 7;
constexpr std::uint64_t publishedSecond = 8;
constexpr std::uint64_t mergeInside = 16;
constexpr unsigned stampShift = 5;

// How often a take looks at a slot whose report may arrive before the take began while its writer writes it (a few
// stores), before it leaves that report to a later take.
constexpr int takeLooks = 10000;

// An arrival number counts the takes begun in its high bits and the reports since the last one in its low bits, so
// that one atomic step tells a report whether a take has begun since the report it would merge into arrived, and a
// take where its reports end. More reports between two takes than the low bits hold (67 million) carry into the high
// bits: as if a take had begun, which only keeps later reports from merging into earlier ones. The bits leave a word's
// stamp room for 2^33 takes.
constexpr unsigned reportBits = 26;
constexpr std::uint64_t oneTake = std::uint64_t{1} << reportBits;
std::uint64_t takesBefore(std::uint64_t arrival) { return arrival >> reportBits; }
// The first arrival number after the take that begins when the next one would have been `arrival`.
std::uint64_t firstAfterTake(std::uint64_t arrival) { return (takesBefore(arrival) + 1) << reportBits; }

std::atomic<PendingReports::Hook> mergeHook{nullptr};
std::atomic<PendingReports::Hook> takeHook{nullptr};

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
  RecordedReport reports[2];

  bool holds(std::uint64_t wantedKey, const MediaTrack* wantedTrack) const {
    return key.load(std::memory_order_relaxed) == wantedKey && track.load(std::memory_order_relaxed) == wantedTrack;
  }
};

PendingReports::PendingReports()
    : arrivals_(oneTake),
      slots_(std::make_unique<Slot[]>(slotCount)),
      taken_(std::make_unique<RecordedReport[]>(mostTaken)),
      beingWritten_(std::make_unique<std::size_t[]>(slotCount)) {}

PendingReports::~PendingReports() = default;

void PendingReports::setMergeHook(Hook hook) { mergeHook.store(hook); }

void PendingReports::setTakeHook(Hook hook) { takeHook.store(hook); }

bool PendingReports::record(const RecordedReport& report) noexcept {
  const std::uint64_t key = keyOf(report);
  const std::size_t start = hashOf(key, report.track);
  return mergeIntoPending(report, key, start) || recordInEmptySlot(report, key, start);
}

bool PendingReports::mergeIntoPending(const RecordedReport& report, std::uint64_t key, std::size_t start) noexcept {
  // The merge's arrival, taken before it claims anything: a report that arrived before a take began merges only into
  // one that did too (which that take takes), never into a newer one.
  RecordedReport newer = report;
  newer.arriveAs(arrivals_.fetch_add(1));
  // A pending report of the same thing that arrived since the last take began was written into the first empty slot
  // of the probe, so it lies before the first slot that was empty already when the take began; slots emptied since
  // (by that take) may lie before it.
  for (std::size_t probe = 0; probe < slotCount; ++probe) {
    Slot& slot = slots_[(start + probe) & (slotCount - 1)];
    std::uint64_t word = slot.word.load(std::memory_order_acquire);
    if (stateOf(word) == empty && takesBefore(stampOf(word)) < takesBefore(newer.arrival)) {
      return false;
    }
    if (stateOf(word) != pending || takesBefore(stampOf(word)) != takesBefore(newer.arrival) ||
        stampOf(word) > newer.arrival || !slot.holds(key, report.track) ||
        !slot.word.compare_exchange_strong(word, withState(word, merging), std::memory_order_acquire)) {
      continue;
    }
    if (const Hook hook = mergeHook.load()) {
      hook();
    }
    const std::size_t published = publishedOf(word);
    RecordedReport& merged = slot.reports[1 - published];
    merged = slot.reports[published];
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

bool PendingReports::recordInEmptySlot(const RecordedReport& report, std::uint64_t key, std::size_t start) noexcept {
  // The room is counted per take: a thing reported again after a take began takes a second slot while the take
  // empties the first, which the count of things since the take began leaves out. Past the room only a full table
  // drops a report: the reports that wait longer than a take take slots beyond two takes' room (see slotCount).
  if (admitted_.fetch_add(1) >= static_cast<std::int64_t>(capacity)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  occupied_.fetch_add(1);
  // The room lets in about half the slots at most, so an empty one is near.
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
  // Stamped with the arrivals of the moment: the takes begun tell when it was emptied.
  slot.word.store(wordOf(empty, 0, arrivals_.load()), std::memory_order_release);
  occupied_.fetch_sub(1);
}

PendingReports::Taken PendingReports::takeAll() noexcept {
  expectMainThread("PendingReports::takeAll");
  takenCount_ = 0;
  // The room is counted afresh just before the take begins and again just after, so that a slot claimed in between
  // counts in neither room: it may arrive on either side, and a thing whose report arrived before the take began
  // takes a second slot when it is reported again after; counted in the room of the first, it would count twice.
  admitted_.store(0);
  // Every report arriving from now on arrives after the take began, and merges only into one that did too.
  std::uint64_t arrivalsBefore = arrivals_.load();
  while (!arrivals_.compare_exchange_weak(arrivalsBefore, firstAfterTake(arrivalsBefore))) {
  }
  if (const Hook hook = takeHook.load()) {
    hook();
  }
  admitted_.store(0);
  if (occupied_.load() == 0) {
    return {taken_.get(), 0};
  }
  std::size_t beingWrittenCount = 0;
  for (std::size_t index = 0; index < slotCount; ++index) {
    Slot& slot = slots_[index];
    const std::uint64_t word = slot.word.load(std::memory_order_acquire);
    if (stateOf(word) == writing && stampOf(word) < arrivalsBefore) {
      beingWritten_[beingWrittenCount++] = index;
    } else if (claimForTaking(slot, arrivalsBefore)) {
      takeOut(slot);
    }
  }
  // A report being written may arrive before the take began: waited for briefly. A writer stopped in the middle for
  // longer leaves its own report to a later take.
  for (std::size_t i = 0; i < beingWrittenCount; ++i) {
    Slot& slot = slots_[beingWritten_[i]];
    for (int look = 0; look < takeLooks && stateOf(slot.word.load(std::memory_order_acquire)) == writing; ++look) {
    }
    if (claimForTaking(slot, arrivalsBefore)) {
      takeOut(slot);
    }
  }
  std::sort(taken_.get(), taken_.get() + takenCount_,
            [](const RecordedReport& a, const RecordedReport& b) { return a.arrival < b.arrival; });
  return {taken_.get(), takenCount_};
}

std::uint64_t PendingReports::takesBegun() const noexcept { return takesBefore(arrivals_.load()); }

bool PendingReports::takeOverflow() noexcept {
  expectMainThread("PendingReports::takeOverflow");
  const std::uint64_t dropped = droppedReports();
  const bool overflowed = dropped != droppedBefore_;
  droppedBefore_ = dropped;
  return overflowed;
}

}  // namespace kestrum
