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
// Each report arrives with a number from one counter; the take gives reports in that order and never leaves behind a
// report older than one it takes, across everything reported: a report that arrives while a take runs waits for the
// next take with all that arrived after it. A report being written when the take looks is waited for briefly; a
// writer stopped in the middle for longer leaves its own report to a later take.
//
// A report of what is already pending merges into it and becomes the newest arrival, so a flood from one fader costs
// one replay per tick however long it lasts (two when a take and a merge meet). A merge writes beside the pending
// report and replaces it in one step: while it is being written, the complete report stays there for the take, which
// takes it (the merging report is then recorded on its own). A pending report stops taking merges once a take has
// begun, so that a thing reported without pause cannot keep itself from the take. With no room left a report is
// dropped and counted.
//
// The table takes 3,670,016 bytes in a 64-bit build, allocated at construction: 16,384 slots of 152 bytes, the take's
// copy of up to as many reports of 64 bytes and its note of the slots it found being written, 8 bytes each
// (bench/kestrum/PendingReportsBench measures it).
//
// Threads: record and droppedReports any thread; takeAll and takeOverflow the main thread (one taker).
class PendingReports {
 public:
  using Hook = void (*)();

  // Distinct things that always find room between two takes, however often each one is reported, as long as no two
  // threads report the same thing at the same moment. A report made while another thread is recording a report of
  // the same thing may take a slot of its own (both wait there and are replayed in order of arrival), and that slot
  // counts against this room as another thing would: things that n threads report at the same moments may find room
  // for only capacity / n of them.
  static constexpr std::size_t capacity = 4096;
  // The slots: the take empties those of the reports it takes while the reports of the next take arrive, so reports
  // of two takes are there at once, and as many slots again stay empty so that a probe for an empty one is short. A
  // report that waits longer (its writer was stopped across a take) takes one of those; so does a slot claimed just
  // as a take begins, which counts in no take's room (see takeAll). Only thousands of threads stopped inside their
  // reports at once could fill them.
  static constexpr std::size_t slotCount = 4 * capacity;
  // The most reports one take gives: every slot, however the reports that wait longer add up.
  static constexpr std::size_t mostTaken = slotCount;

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

  // Records the report (its arrival is set here), or merges it into the pending one of the same kind, track and index
  // (RecordedReport::mergeNewer). False when it was dropped for want of room. Any thread.
  bool record(const RecordedReport& report) noexcept;
  // Takes the pending reports that arrived before the take began (see above), ordered by arrival, into a buffer of the
  // table's that stays valid until the next take; allocates nothing. Main thread.
  Taken takeAll() noexcept;
  // Whether a report was dropped since the last call. Main thread.
  bool takeOverflow() noexcept;
  // Reports dropped since construction. Any thread.
  std::uint64_t droppedReports() const noexcept { return dropped_.load(std::memory_order_relaxed); }
  // The takes begun so far (counted with the arrivals, see PendingReports.cpp). Any thread.
  std::uint64_t takesBegun() const noexcept;

  // For tests: runs on a recording thread that has claimed a pending report to merge into, before it writes the
  // merge. Null removes it. Any thread.
  static void setMergeHook(Hook hook);
  // For tests: runs on the main thread as a take begins, once the reports arriving from then on are the next take's,
  // before the room is counted afresh and any slot emptied. Null removes it. Any thread.
  static void setTakeHook(Hook hook);

 private:
  struct Slot;

  // Merges into the pending report of the same thing that arrived since the last take began; false when there is
  // none, or when the take took it meanwhile.
  bool mergeIntoPending(const RecordedReport& report, std::uint64_t key, std::size_t start) noexcept;
  // Records the report in a slot of its own, if there is room; false when it was dropped.
  bool recordInEmptySlot(const RecordedReport& report, std::uint64_t key, std::size_t start) noexcept;
  // Claims the slot for the take when its published report arrived before `before`; whether it did.
  static bool claimForTaking(Slot& slot, std::uint64_t before) noexcept;
  // Copies the claimed slot's report out and lets the slot go (or leaves that to a merge still being written).
  void takeOut(Slot& slot) noexcept;
  // Empties a slot nobody uses any more.
  void release(Slot& slot) noexcept;

  // The next arrival number, with the takes begun so far in its high bits (one at first: the slots that were never
  // used count as emptied before it).
  std::atomic<std::uint64_t> arrivals_;
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<RecordedReport[]> taken_;
  // The reports in taken_ of the last take. Main thread.
  std::size_t takenCount_ = 0;
  // The slots a take found being written.
  std::unique_ptr<std::size_t[]> beingWritten_;
  // Slots claimed and not yet let go.
  std::atomic<std::size_t> occupied_{0};
  // Slots claimed since the last take began (a few more when claims race the take); at most `capacity` are let in.
  std::atomic<std::int64_t> admitted_{0};
  std::atomic<std::uint64_t> dropped_{0};
  // The drops the last takeOverflow saw. Main thread.
  std::uint64_t droppedBefore_ = 0;
};

}  // namespace kestrum
