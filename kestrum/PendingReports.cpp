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

// A slot's life: a reporting thread claims an empty one (or a pending one to merge into) by compare-and-swap, writes
// it and publishes it pending; the main thread's take claims a pending one, copies it and empties it. Whoever holds
// a slot in `writing` or `taking` is its only user, so the report itself needs no atomics.
//
// The slot's word holds its state in the low bits; then the take's mark (`wanted`) on a slot it found being written,
// which no thread merges into any more, so that a thread reporting one thing without pause cannot keep it from the
// take tick after tick (it records a new entry instead); above them how often the slot was claimed empty: a merging
// thread compares the key of a pending slot before it claims it, and its claim succeeds only if the slot has not been
// taken and claimed anew for another report in between.
enum SlotState : std::uint32_t { empty, writing, pending, taking };
constexpr std::uint32_t stateBits = 3;
constexpr std::uint32_t wanted = 4;
constexpr std::uint32_t generationStep = 8;
// How often a take looks at a slot being written before it leaves it to the next take (its writer was stopped in the
// middle of a few stores).
constexpr int takeLooks = 10000;

SlotState stateOf(std::uint32_t word) { return static_cast<SlotState>(word & stateBits); }
// The word with that state and without the take's mark.
std::uint32_t withState(std::uint32_t word, SlotState state) { return (word & ~(stateBits | wanted)) | state; }
// Publishes a written slot: from `writing` to `pending`, keeping a mark the take set meanwhile.
void publish(std::atomic<std::uint32_t>& word) { word.fetch_add(pending - writing, std::memory_order_release); }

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
  std::atomic<std::uint32_t> word{empty};
  // The key again, readable while another thread may be rewriting the slot: a merging thread compares it before it
  // claims the slot.
  std::atomic<std::uint64_t> key{0};
  std::atomic<const MediaTrack*> track{nullptr};
  RecordedReport report;

  bool holds(std::uint64_t wantedKey, const MediaTrack* wantedTrack) const {
    return key.load(std::memory_order_relaxed) == wantedKey && track.load(std::memory_order_relaxed) == wantedTrack;
  }
};

PendingReports::PendingReports()
    : slots_(std::make_unique<Slot[]>(slotCount)),
      taken_(std::make_unique<RecordedReport[]>(capacity)),
      beingWritten_(std::make_unique<std::size_t[]>(slotCount)) {}

PendingReports::~PendingReports() = default;

bool PendingReports::record(const RecordedReport& report) noexcept {
  const std::uint64_t key = keyOf(report);
  const std::size_t start = hashOf(key, report.track);
  // A pending report of the same thing lies before the first empty slot of the probe.
  for (std::size_t probe = 0; probe < slotCount; ++probe) {
    Slot& slot = slots_[(start + probe) & (slotCount - 1)];
    std::uint32_t word = slot.word.load(std::memory_order_acquire);
    if (stateOf(word) == empty) {
      break;
    }
    if (stateOf(word) != pending || (word & wanted) != 0 || !slot.holds(key, report.track) ||
        !slot.word.compare_exchange_strong(word, withState(word, writing), std::memory_order_acquire)) {
      continue;
    }
    slot.report.flags |= report.flags;
    slot.report.value = report.value;
    slot.report.fxLayoutChangeCount = report.fxLayoutChangeCount;
    slot.report.arrival = arrivals_.fetch_add(1);
    publish(slot.word);
    return true;
  }
  if (occupied_.fetch_add(1) >= capacity) {
    occupied_.fetch_sub(1);
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  // At most half the slots are claimed, so an empty one is near.
  for (std::size_t probe = 0; probe < slotCount; ++probe) {
    Slot& slot = slots_[(start + probe) & (slotCount - 1)];
    std::uint32_t word = slot.word.load(std::memory_order_relaxed);
    const std::uint32_t claimed = withState(word + generationStep, writing);
    if (stateOf(word) != empty || !slot.word.compare_exchange_strong(word, claimed, std::memory_order_acquire)) {
      continue;
    }
    slot.key.store(key, std::memory_order_relaxed);
    slot.track.store(report.track, std::memory_order_relaxed);
    slot.report = report;
    slot.report.arrival = arrivals_.fetch_add(1);
    publish(slot.word);
    return true;
  }
  occupied_.fetch_sub(1);
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

PendingReports::Claim PendingReports::claimForTaking(Slot& slot, std::uint32_t& word, int looks) noexcept {
  for (int look = 0; look < looks; ++look) {
    word = slot.word.load(std::memory_order_relaxed);
    if (stateOf(word) == pending &&
        slot.word.compare_exchange_strong(word, withState(word, taking), std::memory_order_acquire)) {
      return Claim::taken;
    }
    if (stateOf(word) != writing && stateOf(word) != pending) {
      return Claim::none;
    }
    // Being written: marked, so that its writer, once done, leaves it to the take.
    if (stateOf(word) == writing && (word & wanted) == 0) {
      slot.word.fetch_or(wanted, std::memory_order_relaxed);
    }
  }
  return Claim::beingWritten;
}

void PendingReports::takeOut(Slot& slot, std::uint32_t word, std::size_t& count) noexcept {
  taken_[count++] = slot.report;
  slot.word.store(withState(word, empty), std::memory_order_release);
  occupied_.fetch_sub(1);
}

PendingReports::Taken PendingReports::takeAll() noexcept {
  expectMainThread("PendingReports::takeAll");
  std::size_t count = 0;
  if (occupied_.load() == 0) {
    return {taken_.get(), 0};
  }
  std::size_t beingWrittenCount = 0;
  std::uint32_t word = 0;
  for (std::size_t index = 0; index < slotCount && count < capacity; ++index) {
    const Claim claim = claimForTaking(slots_[index], word, 1);
    if (claim == Claim::taken) {
      takeOut(slots_[index], word, count);
    } else if (claim == Claim::beingWritten) {
      beingWritten_[beingWrittenCount++] = index;
    }
  }
  // Looked at again only now: a writer finishing one of them meanwhile may have recorded a newer report of the same
  // thing in another slot, which this take may have taken above; taken now, the older one is still taken by this take
  // and so replayed first. A writer stopped in the middle for the whole wait leaves its slot to the next take: its
  // thread cannot have recorded anything newer meanwhile.
  for (std::size_t i = 0; i < beingWrittenCount && count < capacity; ++i) {
    Slot& slot = slots_[beingWritten_[i]];
    if (claimForTaking(slot, word, takeLooks) == Claim::taken) {
      takeOut(slot, word, count);
    }
  }
  std::sort(taken_.get(), taken_.get() + count,
            [](const RecordedReport& a, const RecordedReport& b) { return a.arrival < b.arrival; });
  return {taken_.get(), count};
}

bool PendingReports::takeOverflow() noexcept {
  expectMainThread("PendingReports::takeOverflow");
  const std::uint64_t dropped = droppedReports();
  const bool overflowed = dropped != droppedBefore_;
  droppedBefore_ = dropped;
  return overflowed;
}

}  // namespace kestrum
