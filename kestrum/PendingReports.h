#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrum/RecordedReport.h"

namespace kestrum {

// The reports REAPER made on other threads, waiting for the main thread's next tick: a fixed table allocated once,
// whose slots the reporting threads claim by compare-and-swap, so that recording allocates nothing, frees nothing,
// takes no lock and never waits, whatever thread (a render thread too) reports.
//
// A report of what is already pending merges into it and becomes the newest arrival, so a flood from one fader costs
// one replay per tick however long it lasts. Under a race two entries for one thing may wait side by side; the newest
// is taken last. A report made while the main thread takes the table is taken by this take or the next one, never
// lost and never replaced by an older one. With no room left a report is dropped and counted.
//
// Threads: record and droppedReports any thread; takeAll and takeOverflow the main thread (one taker).
class PendingReports {
 public:
  // Distinct reports that always find room; the table has twice as many slots, so that the searches stay short.
  static constexpr std::size_t capacity = 4096;

  // A run of taken reports, in order of their newest arrival.
  struct Taken {
    const RecordedReport* first;
    std::size_t count;
    const RecordedReport* begin() const { return first; }
    const RecordedReport* end() const { return first + count; }
  };

  PendingReports();
  ~PendingReports();
  PendingReports(const PendingReports&) = delete;
  PendingReports& operator=(const PendingReports&) = delete;

  // Records the report, or merges it into the pending one of the same kind, track and index (its flags added, its
  // value, layout count and arrival replacing theirs). False when it was dropped for want of room. Any thread.
  bool record(const RecordedReport& report) noexcept;
  // Takes every pending report, ordered by arrival, into a buffer of the table's that stays valid until the next
  // take; allocates nothing. Main thread.
  Taken takeAll() noexcept;
  // Whether a report was dropped since the last call. Main thread.
  bool takeOverflow() noexcept;
  // Reports dropped since construction. Any thread.
  std::uint64_t droppedReports() const noexcept { return dropped_.load(std::memory_order_relaxed); }

 private:
  struct Slot;

  enum class Claim { taken, beingWritten, none };

  // Claims a pending slot for the take (its word then in `word`), looking at most `looks` times while it is being
  // written (and marking it then).
  static Claim claimForTaking(Slot& slot, std::uint32_t& word, int looks) noexcept;
  // Copies the claimed slot's report out and empties the slot.
  void takeOut(Slot& slot, std::uint32_t word, std::size_t& count) noexcept;

  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<RecordedReport[]> taken_;
  // The slots a take found being written, looked at again after all others.
  std::unique_ptr<std::size_t[]> beingWritten_;
  // Slots claimed and not yet emptied by a take; at most `capacity`.
  std::atomic<std::size_t> occupied_{0};
  std::atomic<std::uint64_t> arrivals_{0};
  std::atomic<std::uint64_t> dropped_{0};
  // The drops the last takeOverflow saw. Main thread.
  std::uint64_t droppedBefore_ = 0;
};

}  // namespace kestrum
