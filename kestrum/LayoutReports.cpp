/*
 * Indexes the layout changes of one take so that each earlier report can be checked against them
 * quickly. Collecting must come first: it keeps one arrival for track lists and sorts the chain
 * reports by track and arrival. A query then compares arrivals, using a binary search for the
 * chain reports.
 */
#include "kestrum/LayoutReports.h"

#include <algorithm>
#include <functional>

namespace kestrum {

namespace {

// The kinds that name an FX of their track by its number.
bool namesAnFxByNumber(ReportKind kind) {
  switch (kind) {
    case ReportKind::fxEnabled:
    case ReportKind::fxParameter:
    case ReportKind::inputFxParameter:
    case ReportKind::focusedFx:
    case ReportKind::fxOpened:
    case ReportKind::fxClosed:
      return true;
    default:
      return false;
  }
}

}  // namespace

LayoutReports::LayoutReports() : chainReports_(std::make_unique<ChainReport[]>(PendingReports::mostTaken)) {}

LayoutReports::~LayoutReports() = default;

void LayoutReports::collect(const PendingReports::Taken& taken) noexcept {
  chainReportCount_ = 0;
  hasTrackList_ = false;
  for (const RecordedReport& report : taken) {
    if (report.kind == ReportKind::fxChain) {
      chainReports_[chainReportCount_++] = {report.track, report.arrival};
    } else if (report.kind == ReportKind::trackList) {
      hasTrackList_ = true;
      lastTrackListArrival_ = report.arrival;
    }
  }
  // By track, and a track's reports by arrival: its last one ends its run.
  std::sort(chainReports_.get(), chainReports_.get() + chainReportCount_,
            [](const ChainReport& a, const ChainReport& b) {
              // Handles of unrelated objects have no guaranteed order under the built-in operator;
              // std::less gives a total one, and the search below must use the same.
              return a.track != b.track ? std::less<const MediaTrack*>()(a.track, b.track) : a.arrival < b.arrival;
            });
}

bool LayoutReports::renumberAfter(ReportKind kind, const MediaTrack* track, std::uint64_t arrival) const noexcept {
  if (track == nullptr) {
    return false;
  }
  if (hasTrackList_ && lastTrackListArrival_ > arrival) {
    return true;
  }
  if (!namesAnFxByNumber(kind)) {
    return false;
  }
  const ChainReport* begin = chainReports_.get();
  const ChainReport* after =
      std::upper_bound(begin, begin + chainReportCount_, track, [](const MediaTrack* wanted, const ChainReport& each) {
        return std::less<const MediaTrack*>()(wanted, each.track);
      });
  // The search lands just past the track's run, so the entry before it is the latest. With chain
  // reports at arrivals 4 and 9, a report at 7 gives true and one at 12 false.
  return after != begin && (after - 1)->track == track && (after - 1)->arrival > arrival;
}

}  // namespace kestrum
