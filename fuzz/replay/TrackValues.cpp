/*
 * Maps each kind of track value to a report entry, a control surface call, a driver call or a
 * direct write to the model's track. In each switch the last branch stands for input monitoring,
 * so a kind that is not a cached track value lands there too. The two change functions scale
 * `unit` alike and must stay in step.
 */
#include "fuzz/replay/TrackValues.h"

namespace tessaron::fuzz::replay {

ReportEntry reportEntryOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::volume:
      return ReportEntry::volume;
    case ValueKind::pan:
      return ReportEntry::pan;
    case ValueKind::mute:
      return ReportEntry::mute;
    case ValueKind::solo:
      return ReportEntry::solo;
    case ValueKind::selected:
      return ReportEntry::selected;
    case ValueKind::recArm:
      return ReportEntry::recArm;
    default:
      return ReportEntry::inputMonitoring;
  }
}

void reportTrackValue(IReaperControlSurface& surface, ValueKind kind, MediaTrack* track) {
  switch (kind) {
    case ValueKind::volume:
      surface.SetSurfaceVolume(track, 0.5);
      break;
    case ValueKind::pan:
      surface.SetSurfacePan(track, 0.5);
      break;
    case ValueKind::mute:
      surface.SetSurfaceMute(track, true);
      break;
    case ValueKind::solo:
      surface.SetSurfaceSolo(track, true);
      break;
    case ValueKind::selected:
      surface.SetSurfaceSelected(track, true);
      break;
    case ValueKind::recArm:
      surface.SetSurfaceRecArm(track, true);
      break;
    default: {
      // Extended takes the mode through a pointer, so it needs a variable that lives until the
      // call returns; the braces give it a scope inside the switch.
      int mode = 1;
      surface.Extended(CSURF_EXT_SETINPUTMONITOR, track, &mode, nullptr);
    }
  }
}

void changeTrackValue(sim::Driver& reaper, ValueKind kind, MediaTrack* track, double unit, bool on) {
  switch (kind) {
    case ValueKind::volume:
      // A unit of 0.5 gives 1.0, which is unity gain, and 1 gives 2.0.
      reaper.setTrackVolume(track, 2 * unit);
      break;
    case ValueKind::pan:
      // Stretches 0..1 to -1..1: 0 is hard left, 0.5 the centre and 1 hard right.
      reaper.setTrackPan(track, 2 * unit - 1);
      break;
    case ValueKind::mute:
      reaper.setTrackMute(track, on);
      break;
    case ValueKind::solo:
      reaper.setTrackSolo(track, on);
      break;
    case ValueKind::selected:
      reaper.selectTrack(track, on);
      break;
    case ValueKind::recArm:
      reaper.setTrackArm(track, on);
      break;
    default:
      reaper.setInputMonitoring(track, on ? 2 : 0);
  }
}

// Takes the model's track instead of a handle, so the caller must have found a live one first. The
// fields are written directly, without the driver.
void changeTrackValueSilently(sim::SimTrack& track, ValueKind kind, double unit, bool on) {
  switch (kind) {
    case ValueKind::volume:
      track.volume = 2 * unit;
      break;
    case ValueKind::pan:
      track.pan = 2 * unit - 1;
      break;
    case ValueKind::mute:
      track.muted = on;
      break;
    case ValueKind::solo:
      track.solo = on ? 1 : 0;
      break;
    case ValueKind::selected:
      track.selected = on ? 1 : 0;
      break;
    case ValueKind::recArm:
      track.armed = on ? 1 : 0;
      break;
    default:
      track.inputMonitoring = on ? 2 : 0;
  }
}

}  // namespace tessaron::fuzz::replay
