#pragma once

#include <cstdint>

#include "platform/reaper/reaper.h"

namespace kestrum {

// The kinds of report that REAPER makes to the control surface, one per notification the surface handles (the
// extended notifications by call code; an FX window's opening and closing are two kinds, so that both survive).
enum class ReportKind : std::uint8_t {
  trackList,
  volume,
  pan,
  mute,
  selected,
  solo,
  recArm,
  title,
  inputMonitoring,
  sendVolume,
  sendPan,
  fxEnabled,
  fxParameter,
  inputFxParameter,
  tempoOrPlayRate,
  focusedFx,
  fxOpened,
  fxClosed,
  fxChain,
};

// A report REAPER made on another thread, as recorded there for the main thread's next tick: what it names, read in
// the call (REAPER's pointers are only good during it), and never the values the main thread compares with its
// caches: the replay reads REAPER's values of the moment, so that an older value never undoes a newer one.
//
// Kind, track and index name the reported thing; reports naming the same thing merge while they wait (mergeNewer).
struct RecordedReport {
  // Flags of tempoOrPlayRate.
  static constexpr std::uint32_t tempoChanged = 1;
  static constexpr std::uint32_t playRateChanged = 2;
  // Flags of fxChain.
  static constexpr std::uint32_t normalChainChanged = 1;
  static constexpr std::uint32_t inputChainChanged = 2;

  ReportKind kind = ReportKind::trackList;
  // Null for the reports that name no track, and for a focus that left every FX.
  MediaTrack* track = nullptr;
  // The send index, REAPER's FX number, or an FX parameter's combined index (the FX number in the high 16 bits).
  int index = 0;
  // What changed, for the kinds that say it; a merged report has the flags of all it merged.
  std::uint32_t flags = 0;
  // The FX parameter's value, which the chain guess of REAPERs before 5.95 compares; the newest report's.
  double value = 0;
  // An FX parameter's report that REAPER's last-touched notice came with, on the same thread: the user touched it.
  bool lastTouchedNotice = false;
  // The surface's FX layout change count when the newest report was recorded: a report older than a layout change
  // may name another FX, or a new track under a reused handle.
  std::uint64_t fxLayoutChangeCount = 0;
  // The order of the newest arrival among all recorded reports; set by the table.
  std::uint64_t arrival = 0;
  // The arrival of the newest report that carried the last-touched notice: a layout report arriving after it renames
  // what the notice named, even when a later report of the same parameter merged in.
  std::uint64_t noticeArrival = 0;

  // Arrives as the table's arrival number `ticket`.
  void arriveAs(std::uint64_t ticket) {
    arrival = ticket;
    if (lastTouchedNotice) {
      noticeArrival = ticket;
    }
  }

  // Takes a newer report of the same thing in: its flags added, its value, layout count and arrival replacing these.
  // The notice stays, unless the newer report was recorded after a layout change that the main thread handled and
  // brings no notice of its own: the notice named what the index named before that change.
  void mergeNewer(const RecordedReport& newer) {
    flags |= newer.flags;
    value = newer.value;
    if (newer.lastTouchedNotice) {
      lastTouchedNotice = true;
      noticeArrival = newer.noticeArrival;
    } else if (newer.fxLayoutChangeCount != fxLayoutChangeCount) {
      lastTouchedNotice = false;
    }
    fxLayoutChangeCount = newer.fxLayoutChangeCount;
    arrival = newer.arrival;
  }
};

}  // namespace kestrum
