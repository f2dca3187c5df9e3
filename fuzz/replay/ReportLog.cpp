/*
 * Models the reports made since the last clear: which distinct things they concern and which of
 * them were touches. add() files a report under a key and, for a touch, also stores what it named
 * and the FX layout at that moment. touchesOf() later compares the stored layout with the present
 * one and turns the key into a place in the order. Names are resolved inside add(), so it must run
 * while REAPER still stands as the report found it.
 */
#include "fuzz/replay/ReportLog.h"

#include <algorithm>

namespace tessaron::fuzz::replay {

namespace {

std::optional<ValueKind> trackValueOf(ReportEntry entry) {
  switch (entry) {
    case ReportEntry::volume:
      return ValueKind::volume;
    case ReportEntry::pan:
      return ValueKind::pan;
    case ReportEntry::mute:
      return ValueKind::mute;
    case ReportEntry::selected:
      return ValueKind::selected;
    case ReportEntry::solo:
      return ValueKind::solo;
    case ReportEntry::recArm:
      return ValueKind::recArm;
    case ReportEntry::inputMonitoring:
      return ValueKind::inputMonitoring;
    default:
      return std::nullopt;
  }
}

std::optional<Thing> fxParameterNamedBy(const Report& report) {
  // The number packs two indexes, the FX in the upper 16 bits and the parameter in the lower 16:
  // 131075 (0x20003) is parameter 3 of FX 2. The unsigned cast keeps a negative number from being
  // shifted as a signed value.
  const unsigned combined = static_cast<unsigned>(report.number);
  return fxParameterAt(report.track, report.entry == ReportEntry::inputFxParameter,
                       static_cast<int>((combined >> 16) & 0xFFFFu), static_cast<int>(combined & 0xFFFFu));
}

void addIfAny(std::vector<Thing>& things, const std::optional<Thing>& thing) {
  if (thing) {
    things.push_back(*thing);
  }
}

std::vector<Thing> tempoThings(const Report& report) {
  std::vector<Thing> things;
  // The flags are independent bits: 3 gives the tempo and then the play rate, 0 gives nothing.
  if ((report.flags & 1) != 0) {
    things.push_back(Thing{ValueKind::tempo, nullptr, {}, -1});
  }
  if ((report.flags & 2) != 0) {
    things.push_back(Thing{ValueKind::playRate, nullptr, {}, -1});
  }
  return things;
}

}  // namespace

ReportLog::Key ReportLog::keyOf(const Report& report) {
  // Reports of the tempo and the play rate are one thing, and so are both chains of a track.
  const bool numbered = report.entry != ReportEntry::tempoOrPlayRate && report.entry != ReportEntry::fxChain;
  return Key(report.entry, numbered ? report.number : 0, report.track);
}

void ReportLog::add(const Report& report, bool isTouch) {
  const Key key = keyOf(report);
  // The size before the push is this report's index in reports_. A repeat overwrites the entry:
  // after volume, pan, volume of one track, volume stands at 2, pan at 1, and two distinct things
  // are counted.
  newestArrivals_[key] = reports_.size();
  reports_.push_back(report);
  if (isTouch) {
    for (const Thing& thing : touchedThings(report)) {
      touches_.push_back(RecordedTouch{thing, layoutFor(thing), key});
    }
  }
}

std::vector<std::size_t> ReportLog::touchesOf(const Thing& thing) const {
  std::vector<std::size_t> places;
  for (const RecordedTouch& touch : touches_) {
    // A touch whose layout differs from today's is left out. The at() below finds its key because
    // add() files the key before the touch, and clear() empties both.
    if (touch.thing == thing && touch.layout == layoutFor(thing)) {
      places.push_back(newestArrivals_.at(touch.key));
    }
  }
  return places;
}

std::vector<Thing> ReportLog::valuesNamedNow(const Report& report) {
  std::vector<Thing> things;
  if (const std::optional<ValueKind> kind = trackValueOf(report.entry)) {
    if (liveTrack(report.track) != nullptr) {
      things.push_back(Thing{*kind, report.track, {}, -1});
    }
    return things;
  }
  switch (report.entry) {
    case ReportEntry::sendVolume:
    case ReportEntry::sendPan: {
      const sim::SimTrack* track = liveTrack(report.track);
      // Checked against the sends of this moment: with two sends, 0 and 1 name one, -1 and 2 name
      // nothing.
      if (track != nullptr && report.number >= 0 && report.number < static_cast<int>(track->sends.size())) {
        const ValueKind kind = report.entry == ReportEntry::sendPan ? ValueKind::sendPan : ValueKind::sendVolume;
        things.push_back(Thing{kind, report.track, {}, report.number});
      }
      break;
    }
    case ReportEntry::fxEnabled:
      addIfAny(things, fxEnabledAt(report.track, report.number));
      break;
    case ReportEntry::fxParameter:
    case ReportEntry::inputFxParameter:
      addIfAny(things, fxParameterNamedBy(report));
      break;
    case ReportEntry::tempoOrPlayRate:
      return tempoThings(report);
    default:
      break;
  }
  return things;
}

std::vector<Thing> ReportLog::touchedThings(const Report& report) {
  switch (report.entry) {
    case ReportEntry::volume:
    case ReportEntry::pan:
    case ReportEntry::mute:
    case ReportEntry::selected:
    case ReportEntry::solo:
    case ReportEntry::recArm:
    case ReportEntry::fxEnabled:
    case ReportEntry::fxParameter:
    case ReportEntry::inputFxParameter:
    case ReportEntry::tempoOrPlayRate:
      return valuesNamedNow(report);
    default:
      // Input monitoring has no touch; a send's index may name another send by the replay.
      return {};
  }
}

void ReportLog::clear() {
  newestArrivals_.clear();
  distinctFlood_ = 0;
  reports_.clear();
  touches_.clear();
}

}  // namespace tessaron::fuzz::replay
