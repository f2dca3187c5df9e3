// The CSurf_* entries: changes made as a control surface makes them, and announcements to the other surfaces.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

#include <algorithm>

namespace sim {

// A relative change is added to the linear volume and stopped at 0, so 0.5 with -0.8 gives 0. An
// unknown track changes nothing and gives the argument back.
double CSurf_OnVolumeChangeEx(MediaTrack* trackid, double volume, bool relative, bool allowGang) {
  Host& host = apiCall("CSurf_OnVolumeChangeEx", trackid, volume, relative, allowGang);
  SimTrack* t = host.track(trackid, "CSurf_OnVolumeChangeEx");
  if (!t) return volume;
  // The value is kept exactly as given: surfaces compare what they set with what they are told.
  t->volume = relative ? std::max(0.0, t->volume + volume) : volume;
  host.announceVolume(*t);
  return t->volume;
}

// Only tells the surfaces: the track's own volume stays as it is, unlike in
// CSurf_OnVolumeChangeEx. The pan, mute and solo versions below work the same way.
void CSurf_SetSurfaceVolume(MediaTrack* trackid, double volume, IReaperControlSurface* ignoresurf) {
  Host& host = apiCall("CSurf_SetSurfaceVolume", trackid, volume, ignoresurf);
  if (!host.track(trackid, "CSurf_SetSurfaceVolume")) return;
  host.surfaces().notify([&](SurfaceCall& s) { s.SetSurfaceVolume(trackid, volume); }, ignoresurf);
}

double CSurf_OnPanChangeEx(MediaTrack* trackid, double pan, bool relative, bool allowGang) {
  Host& host = apiCall("CSurf_OnPanChangeEx", trackid, pan, relative, allowGang);
  SimTrack* t = host.track(trackid, "CSurf_OnPanChangeEx");
  if (!t) return pan;
  // Only a relative change is limited to -1..1, so 0.8 with 0.5 gives 1.0; an absolute pan is
  // stored as given.
  t->pan = relative ? std::max(-1.0, std::min(1.0, t->pan + pan)) : pan;
  host.announcePan(*t);
  return t->pan;
}

void CSurf_SetSurfacePan(MediaTrack* trackid, double pan, IReaperControlSurface* ignoresurf) {
  Host& host = apiCall("CSurf_SetSurfacePan", trackid, pan, ignoresurf);
  if (!host.track(trackid, "CSurf_SetSurfacePan")) return;
  host.surfaces().notify([&](SurfaceCall& s) { s.SetSurfacePan(trackid, pan); }, ignoresurf);
}

void CSurf_SetSurfaceMute(MediaTrack* trackid, bool mute, IReaperControlSurface* ignoresurf) {
  Host& host = apiCall("CSurf_SetSurfaceMute", trackid, mute, ignoresurf);
  if (!host.track(trackid, "CSurf_SetSurfaceMute")) return;
  host.surfaces().notify([&](SurfaceCall& s) { s.SetSurfaceMute(trackid, mute); }, ignoresurf);
}

void CSurf_SetSurfaceSolo(MediaTrack* trackid, bool solo, IReaperControlSurface* ignoresurf) {
  Host& host = apiCall("CSurf_SetSurfaceSolo", trackid, solo, ignoresurf);
  if (!host.track(trackid, "CSurf_SetSurfaceSolo")) return;
  host.surfaces().notify([&](SurfaceCall& s) { s.SetSurfaceSolo(trackid, solo); }, ignoresurf);
}

bool CSurf_OnRecArmChangeEx(MediaTrack* trackid, int recarm, bool allowgang) {
  Host& host = apiCall("CSurf_OnRecArmChangeEx", trackid, recarm, allowgang);
  SimTrack* t = host.track(trackid, "CSurf_OnRecArmChangeEx");
  if (!t) return false;
  // Each call uses up one pending refusal and leaves the track as it was. The caller notices only
  // by comparing the returned state with the one it asked for.
  if (host.settings().recArmRefusals > 0) {
    --host.settings().recArmRefusals;
    return t->armed != 0;
  }
  // A negative recarm toggles, 0 disarms and anything above arms. The result is read from the
  // track again, so it is the state after setArmed.
  host.setArmed(*t, recarm < 0 ? !t->armed : recarm != 0);
  return t->armed != 0;
}

int CSurf_OnInputMonitorChangeEx(MediaTrack* trackid, int monitor, bool allowgang) {
  Host& host = apiCall("CSurf_OnInputMonitorChangeEx", trackid, monitor, allowgang);
  SimTrack* t = host.track(trackid, "CSurf_OnInputMonitorChangeEx");
  if (!t) return monitor;
  t->inputMonitoring = monitor;
  // The surfaces get the address of a copy, so one that writes through the pointer cannot change
  // the track's mode. The mode is stored first, so a surface that asks during the call sees the
  // new one.
  int mode = monitor;
  host.extended(CSURF_EXT_SETINPUTMONITOR, trackid, &mode, nullptr);
  return t->inputMonitoring;
}

}  // namespace sim
