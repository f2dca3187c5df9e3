// Automation modes, the global override and track envelopes; the mixer's scroll position.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

int GetTrackAutomationMode(MediaTrack* tr) {
  Host& host = apiCall("GetTrackAutomationMode", tr);
  SimTrack* t = host.track(tr, "GetTrackAutomationMode");
  return t ? t->automationMode : 0;
}

int GetGlobalAutomationOverride() {
  return apiCall("GetGlobalAutomationOverride").settings().globalAutomationOverride;
}

TrackEnvelope* GetTrackEnvelopeByName(MediaTrack* track, const char* envname) {
  Host& host = apiCall("GetTrackEnvelopeByName", track, envname);
  SimTrack* t = host.track(track, "GetTrackEnvelopeByName");
  if (!t || !envname) return nullptr;
  auto found = t->envelopes.find(envname);
  return found == t->envelopes.end() ? nullptr : found->second;
}

MediaTrack* SetMixerScroll(MediaTrack* leftmosttrack) {
  Host& host = apiCall("SetMixerScroll", leftmosttrack);
  // The mixer shows every track, so the track asked for becomes the leftmost one.
  return host.track(leftmosttrack, "SetMixerScroll") ? leftmosttrack : nullptr;
}

}  // namespace sim
