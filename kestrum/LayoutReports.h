#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrum/PendingReports.h"
#include "kestrum/RecordedReport.h"

namespace kestrum {

// The reports of one take that can renumber what an earlier report of the same take names: a track-list report (a
// track handle may name a new track), and an FX-chain report of a track (an FX number may name another FX of it).
// REAPER made them after the earlier report, on the thread that changed the layout; by the replay REAPER's layout has
// already changed, so what the earlier report names by number cannot be told apart from what it named.
//
// Room for a whole take is allocated once; collecting allocates nothing. Main thread.
class LayoutReports {
 public:
  LayoutReports();
  ~LayoutReports();
  LayoutReports(const LayoutReports&) = delete;
  LayoutReports& operator=(const LayoutReports&) = delete;

  // Notes the layout reports of the take, replacing those of the last one.
  void collect(const PendingReports::Taken& taken) noexcept;
  // Whether a layout report that arrived after `arrival` can renumber what a report of that kind names on that track.
  bool renumberAfter(ReportKind kind, const MediaTrack* track, std::uint64_t arrival) const noexcept;

 private:
  struct ChainReport {
    const MediaTrack* track;
    std::uint64_t arrival;
  };

  std::unique_ptr<ChainReport[]> chainReports_;
  std::size_t chainReportCount_ = 0;
  bool hasTrackList_ = false;
  std::uint64_t lastTrackListArrival_ = 0;
};

}  // namespace kestrum
