#pragma once
// What the reporting thread said since the last tick, as the fuzz target's model of the surface's table of reports:
// which distinct things were reported (the table merges reports of one thing and has room for 4,096 things), what
// each report names by handle and number, and which reports were touches when they were made and what they named
// then, in which FX layout.
//
// Main thread (the reporting thread's steps are noted by the main thread after they ran).

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/replay/Things.h"
#include "kestrum/RecordedReport.h"
#include "platform/reaper/reaper.h"

namespace tessaron::fuzz::replay {

// The kinds of report as the surface's table tells them apart: one per entry and extended call, an FX window's
// opening and closing apart, and the two FX-parameter calls apart.
using ReportEntry = kestrum::ReportKind;

// One report as it was made: what kind, which track, which number; the kinds that name no number give 0, and the
// tempo report its flags in `number`.
struct Report {
  ReportEntry entry = ReportEntry::trackList;
  MediaTrack* track = nullptr;
  int number = 0;
  // Tempo and play-rate flags (1 tempo, 2 play rate).
  int flags = 0;
};

class ReportLog {
 public:
  // Distinct things the table keeps until the next tick.
  static constexpr std::size_t capacity = 4096;

  // Notes the report, and, when it was a touch, what it named (read from REAPER now).
  void add(const Report& report, bool isTouch);
  // Notes `count` reports of distinct things that no other report names (the flood that overflows the table).
  void addDistinct(std::size_t count) { distinctFlood_ += count; }
  // Distinct things reported since the last tick.
  std::size_t distinctCount() const { return newestArrivals_.size() + distinctFlood_; }
  bool overflows() const { return distinctCount() > capacity; }

  const std::vector<Report>& reports() const { return reports_; }
  // The places in the replay's order of the reports made since the last tick that were touches of the thing when
  // they were made, in the layout REAPER has now: a report's place is the newest arrival of the thing it reports
  // (reports of one thing merge), counted from 0 at the last tick. Empty when none was.
  std::vector<std::size_t> touchesOf(const Thing& thing) const;
  // The values a report names in REAPER now (a track value of a live track, an existing send or FX, the tempo or the
  // play rate); none for the reports that name no value.
  static std::vector<Thing> valuesNamedNow(const Report& report);

  void clear();

 private:
  using Key = std::tuple<ReportEntry, int, MediaTrack*>;
  // A report that was a touch when it was made: what it named then, in which layout, and what it reported.
  struct RecordedTouch {
    Thing thing;
    std::string layout;
    Key key;
  };

  static Key keyOf(const Report& report);
  // What the report names when it is a touch; none for the kinds that never are one (sends) and for a number that
  // names nothing.
  static std::vector<Thing> touchedThings(const Report& report);

  // The newest arrival of each thing reported.
  std::map<Key, std::size_t> newestArrivals_;
  std::size_t distinctFlood_ = 0;
  std::vector<Report> reports_;
  std::vector<RecordedTouch> touches_;
};

}  // namespace tessaron::fuzz::replay
