// The control surface's handling of the reports REAPER makes on other threads: recorded there (recordReport,
// recordExtendedReport), replayed by the main thread's next tick (replayReports), and REAPER's state read again when
// some found no room (readReaperStateAgain).
#include "kestrum/HelperControlSurface.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kestrum/FailureReporting.h"
#include "kestrum/SurfaceEntries.h"

namespace kestrum {

namespace {

// The entry through which REAPER makes a report of that kind: a replay's failure is reported under it.
const char* entryName(ReportKind kind) {
  switch (kind) {
    case ReportKind::trackList:
      return "SetTrackListChange";
    case ReportKind::volume:
      return "SetSurfaceVolume";
    case ReportKind::pan:
      return "SetSurfacePan";
    case ReportKind::mute:
      return "SetSurfaceMute";
    case ReportKind::selected:
      return "SetSurfaceSelected";
    case ReportKind::solo:
      return "SetSurfaceSolo";
    case ReportKind::recArm:
      return "SetSurfaceRecArm";
    case ReportKind::title:
      return "SetTrackTitle";
    default:
      return "Extended";
  }
}

// The values of a track that the surface caches, as their reports' kinds.
constexpr ReportKind trackValueKinds[] = {ReportKind::volume, ReportKind::pan,    ReportKind::mute,
                                          ReportKind::selected, ReportKind::solo, ReportKind::recArm,
                                          ReportKind::inputMonitoring};

}  // namespace

template <class Call>
void HelperControlSurface::withoutTouches(Call call) {
  struct Restore {
    bool& flag;
    bool before;
    ~Restore() { flag = before; }
  } restore{touchesPossible_, touchesPossible_};
  touchesPossible_ = false;
  call();
}

void HelperControlSurface::recordReport(const RecordedReport& report) noexcept {
  const SurfaceEntries::Entry entry(this);
  if (entry.surfaceIsLive()) {
    addToPendingReports(report);
  }
}

void HelperControlSurface::addToPendingReports(RecordedReport report) noexcept {
  report.fxLayoutChangeCount = fxLayoutChangeCount_.load(std::memory_order_relaxed);
  // A report without room is counted by the table; the tick after it reads REAPER's state again.
  pendingReports_.record(report);
}

void HelperControlSurface::recordExtendedReport(int call, void* parm1, void* parm2, void* parm3) noexcept {
  const SurfaceEntries::Entry entry(this);
  if (!entry.surfaceIsLive()) {
    return;
  }
  auto* mediaTrack = static_cast<MediaTrack*>(parm1);
  const auto* index = static_cast<const int*>(parm2);
  // A call lacking what its handling reads would be ignored on the main thread too: nothing to record.
  switch (call) {
    case CSURF_EXT_SETINPUTMONITOR:
      if (index != nullptr) {
        addToPendingReports({ReportKind::inputMonitoring, mediaTrack});
      }
      break;
    case CSURF_EXT_SETSENDVOLUME:
    case CSURF_EXT_SETSENDPAN:
      if (index != nullptr) {
        const ReportKind kind = call == CSURF_EXT_SETSENDPAN ? ReportKind::sendPan : ReportKind::sendVolume;
        addToPendingReports({kind, mediaTrack, *index});
      }
      break;
    case CSURF_EXT_SETFXENABLED:
      if (index != nullptr) {
        addToPendingReports({ReportKind::fxEnabled, mediaTrack, *index});
      }
      break;
    case CSURF_EXT_SETFXPARAM:
    case CSURF_EXT_SETFXPARAM_RECFX:
      if (index != nullptr && parm3 != nullptr) {
        RecordedReport report{call == CSURF_EXT_SETFXPARAM_RECFX ? ReportKind::inputFxParameter
                                                                 : ReportKind::fxParameter,
                              mediaTrack, *index, 0, *static_cast<const double*>(parm3)};
        // Taken even when the table has no room for the report: the notice is then lost, never given to another.
        report.lastTouchedNotice = lastTouchedNotices_.take(pendingReports_.takesBegun());
        addToPendingReports(report);
      }
      break;
    case CSURF_EXT_SETBPMANDPLAYRATE: {
      const std::uint32_t flags = (parm1 != nullptr ? RecordedReport::tempoChanged : 0u) |
                                  (parm2 != nullptr ? RecordedReport::playRateChanged : 0u);
      if (flags != 0) {
        addToPendingReports({ReportKind::tempoOrPlayRate, nullptr, 0, flags});
      }
      break;
    }
    case CSURF_EXT_SETLASTTOUCHEDFX:
      lastTouchedNotices_.note(pendingReports_.takesBegun());
      break;
    case CSURF_EXT_SETFOCUSEDFX:
      // No track or no FX: the focus left every FX window.
      if (mediaTrack == nullptr || parm3 == nullptr) {
        addToPendingReports({ReportKind::focusedFx});
      } else {
        addToPendingReports({ReportKind::focusedFx, mediaTrack, *static_cast<const int*>(parm3)});
      }
      break;
    case CSURF_EXT_SETFXOPEN:
      if (index != nullptr) {
        addToPendingReports({parm3 != nullptr ? ReportKind::fxOpened : ReportKind::fxClosed, mediaTrack, *index});
      }
      break;
    case CSURF_EXT_SETFXCHANGE: {
      const bool isInputChain = (reinterpret_cast<std::intptr_t>(parm2) & 1) != 0;
      addToPendingReports({ReportKind::fxChain, mediaTrack, 0,
                           isInputChain ? RecordedReport::inputChainChanged : RecordedReport::normalChainChanged});
      break;
    }
    default:
      break;
  }
}

void HelperControlSurface::replayReports() {
  const std::uint64_t layoutChangesBefore = fxLayoutChangeCount();
  const PendingReports::Taken taken = pendingReports_.takeAll();
  // Looked at after the take, so that a report dropped before it is seen: a dropped report may have been a layout
  // report that renumbers what the taken ones name, so none of them is a touch. A report dropped after this look is
  // the next tick's to recover.
  const bool overflowed = pendingReports_.takeOverflow();
  layoutReports_.collect(taken);
  for (const RecordedReport& report : taken) {
    try {
      if (!overflowed && mayBeATouch(report, layoutChangesBefore)) {
        replay(report);
      } else {
        withoutTouches([&] { replay(report); });
      }
    } catch (...) {
      reportCallbackFailure(entryName(report.kind), std::current_exception());
    }
  }
  if (overflowed) {
    try {
      readReaperStateAgain();
    } catch (...) {
      reportCallbackFailure("Run", std::current_exception());
    }
  }
}

bool HelperControlSurface::mayBeATouch(const RecordedReport& report, std::uint64_t layoutChangesBefore) const {
  if (report.kind == ReportKind::sendVolume || report.kind == ReportKind::sendPan) {
    return false;
  }
  if (report.track == nullptr) {
    return true;
  }
  // Recorded before a layout change that the main thread has handled since: its FX number may name another FX now,
  // its track handle a new track.
  if (report.fxLayoutChangeCount != layoutChangesBefore) {
    return false;
  }
  // An FX parameter is touched by its notice, which may be older than the report's newest arrival.
  const bool isFxParameter = report.kind == ReportKind::fxParameter || report.kind == ReportKind::inputFxParameter;
  return !layoutReports_.renumberAfter(report.kind, report.track,
                                       isFxParameter ? report.noticeArrival : report.arrival);
}

void HelperControlSurface::replay(const RecordedReport& report) {
  MediaTrack* mediaTrack = report.track;
  switch (report.kind) {
    case ReportKind::trackList:
      // The titles REAPER re-announced after it were made on that thread too, and are replayed as names.
      rescanTrackList();
      break;
    case ReportKind::volume:
    case ReportKind::pan:
    case ReportKind::mute:
    case ReportKind::selected:
    case ReportKind::solo:
    case ReportKind::recArm:
    case ReportKind::inputMonitoring:
      // A gone track's values cannot be read; its report would be ignored anyway.
      if (isLiveTrack(mediaTrack)) {
        replayTrackValue(report.kind, mediaTrack, TrackData::capture(mediaTrack));
      }
      break;
    case ReportKind::title:
      announceTrackName(mediaTrack);
      break;
    case ReportKind::sendVolume:
    case ReportKind::sendPan:
      onSendChange(mediaTrack, &report.index, report.kind == ReportKind::sendPan);
      break;
    case ReportKind::fxEnabled:
      onFxEnabledChange(mediaTrack, &report.index);
      break;
    case ReportKind::fxParameter:
    case ReportKind::inputFxParameter:
      // The main thread's pending notice is neither used nor set: the replay's own notice decides.
      if (const boost::optional<FxParameter> parameter = fxParameterOfNotification(
              mediaTrack, report.index, report.value, report.kind == ReportKind::inputFxParameter)) {
        fxParameterValueChanged_.onNext(*parameter);
        if (report.lastTouchedNotice && touchesPossible_) {
          fxParameterTouched_.onNext(*parameter);
        }
      }
      break;
    case ReportKind::tempoOrPlayRate:
      onTempoOrPlayRateChange((report.flags & RecordedReport::tempoChanged) != 0,
                              (report.flags & RecordedReport::playRateChanged) != 0);
      break;
    case ReportKind::focusedFx:
      onFxFocus(mediaTrack, mediaTrack != nullptr ? &report.index : nullptr);
      break;
    case ReportKind::fxOpened:
    case ReportKind::fxClosed:
      onFxWindow(mediaTrack, &report.index, report.kind == ReportKind::fxOpened);
      break;
    case ReportKind::fxChain:
      checkFxChains(mediaTrack, (report.flags & RecordedReport::normalChainChanged) != 0,
                    (report.flags & RecordedReport::inputChainChanged) != 0);
      break;
  }
}

void HelperControlSurface::replayTrackValue(ReportKind kind, MediaTrack* mediaTrack, const TrackData& now) {
  switch (kind) {
    case ReportKind::volume:
      onSurfaceVolume(mediaTrack, now.volume);
      break;
    case ReportKind::pan:
      onSurfacePan(mediaTrack, now.pan);
      break;
    case ReportKind::mute:
      onSurfaceMute(mediaTrack, now.mute);
      break;
    case ReportKind::selected:
      onSurfaceSelected(mediaTrack, now.selected);
      break;
    case ReportKind::solo:
      onSurfaceSolo(mediaTrack, now.solo);
      break;
    case ReportKind::recArm:
      onSurfaceRecArm(mediaTrack, now.recArm);
      break;
    case ReportKind::inputMonitoring:
      onInputMonitorChange(mediaTrack, &now.recMonitoringMode);
      break;
    default:
      break;
  }
}

void HelperControlSurface::readReaperStateAgain() {
  // A notice pending on the main thread may belong to a report the table dropped: the next change would be taken
  // for a touch nobody made.
  lastTouchedFxPending_ = false;
  withoutTouches([this] {
    rescanTrackList();
    // Collected first: the subscribers below may change the track list.
    std::vector<MediaTrack*> tracks;
    for (int index = 0; index < CountTracks(nullptr); ++index) {
      tracks.push_back(GetTrack(nullptr, index));
    }
    for (MediaTrack* mediaTrack : tracks) {
      if (!isLiveTrack(mediaTrack)) {
        continue;
      }
      const TrackData now = TrackData::capture(mediaTrack);
      for (const ReportKind kind : trackValueKinds) {
        replayTrackValue(kind, mediaTrack, now);
      }
    }
    // The master track has FX and a name too, but no cached values.
    tracks.push_back(GetMasterTrack(nullptr));
    for (MediaTrack* mediaTrack : tracks) {
      checkFxChains(mediaTrack, true, true);
      announceTrackName(mediaTrack);
    }
  });
  reportsDropped_.onNext(true);
  if (!dropReported_) {
    dropReported_ = true;
    showOnConsole("REAPER reported more changes on other threads than the control surface could keep until its next "
                  "tick: " +
                  std::to_string(pendingReports_.droppedReports()) + " dropped; REAPER's state was read again.\n");
  }
}

}  // namespace kestrum
